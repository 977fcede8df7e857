#include "frontend/tracker/cube_net.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace tracker {
namespace {

constexpr double kMarginMm = 5;
constexpr double kGapMm = 10;
constexpr int kMarkerCells = 6;  // 4×4 bits inside a one-cell black border

double TabDepth(double edge) { return std::min(8.0, edge * 0.12); }
// Below the net: five lines of how to fold it.
constexpr double kLegendLines = 5;
constexpr double kLegendLineMm = 4;
constexpr double kLegendMm = 6 + (kLegendLines - 1) * kLegendLineMm + 1;

// A square of the net: its 3-D directions for page-right and page-up, and the outward normal.
struct Square {
  cv::Vec3d right, up, normal;
  double x, y;  // top-left on the page, mm
};

// Folding away from the reader (print outward): past the top edge, page-up runs into the cube.
Square Above(const Square& s, double edge) { return {s.right, -s.normal, s.up, s.x, s.y - edge}; }
Square Below(const Square& s, double edge) { return {s.right, s.normal, -s.up, s.x, s.y + edge}; }

const CubeFace* FaceFacing(const CubeModel& model, const cv::Vec3d& normal) {
  for (const auto& f : model.faces)
    if (f.normal.dot(normal) > 0.5) return &f;
  return nullptr;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

void AddTab(CubeNet& net, double x1, double y1, double x2, double y2, double depth) {
  // Outward is to the left of the edge's direction on the page (edges run clockwise).
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  double ox = dy / len * depth, oy = -dx / len * depth;
  double ix = dx / len * depth, iy = dy / len * depth;
  net.lines.push_back({x1, y1, x2, y2, true});
  net.lines.push_back({x1, y1, x1 + ox + ix, y1 + oy + iy, false});
  net.lines.push_back({x1 + ox + ix, y1 + oy + iy, x2 + ox - ix, y2 + oy - iy, false});
  net.lines.push_back({x2 + ox - ix, y2 + oy - iy, x2, y2, false});
}

}  // namespace

double MaxEdgeMm() {
  // Width: two strips, the first with tabs both sides; height: three faces, two end tabs and the
  // folding legend.
  double best = kMinEdgeMm;
  for (double e = kMinEdgeMm; e < 200; e += 0.5) {
    double w = 2 * e + 2 * TabDepth(e) + kGapMm, h = 3 * e + 2 * TabDepth(e) + kLegendMm;
    if (w > kPageWidthMm - 2 * kMarginMm || h > kPageHeightMm - 2 * kMarginMm) break;
    best = e;
  }
  return best;
}

std::optional<CubeNet> LayOutNet(const CubeModel& model, std::string& error) {
  const double edge = model.edge * 1000;
  if (model.faces.size() != 6) {
    error = "cube target '" + model.name + "' has " + std::to_string(model.faces.size()) +
            " faces; a printed cube needs six";
    return std::nullopt;
  }
  if (edge < kMinEdgeMm || edge > MaxEdgeMm()) {
    error = "a cube edge of " + Number(edge) + " mm does not print on A4 (from " +
            Number(kMinEdgeMm) + " to " + Number(MaxEdgeMm()) + " mm)";
    return std::nullopt;
  }
  const double tab = TabDepth(edge);
  const double width = 2 * edge + 2 * tab + kGapMm, height = 3 * edge + 2 * tab;
  const double left = (kPageWidthMm - width) / 2, top = (kPageHeightMm - height - kLegendMm) / 2;

  // Strip one wraps the first face about its marker's right; strip two wraps the opposite face
  // about the remaining axis, so together they cover all six.
  const CubeFace& first = model.faces.front();
  Square a{first.right, first.up, first.normal, left + tab, top + tab + edge};
  cv::Vec3d bUp = first.right, bNormal = -first.normal;
  Square b{bUp.cross(bNormal), bUp, bNormal, left + 2 * tab + kGapMm + edge, top + tab + edge};
  std::array<Square, 6> squares = {Above(a, edge), a, Below(a, edge),
                                   Above(b, edge), b, Below(b, edge)};

  CubeNet net;
  net.markers.resize(model.faces.size());
  const double cell = edge * kMarkerFraction / kMarkerCells;
  const auto& dict = MarkerDictionary();
  for (const Square& sq : squares) {
    const CubeFace* face = FaceFacing(model, sq.normal);
    if (!face) {
      error = "cube target '" + model.name + "' has no face on one side of the cube";
      return std::nullopt;
    }
    size_t index = static_cast<size_t>(face - model.faces.data());
    double cx = sq.x + edge / 2, cy = sq.y + edge / 2;
    // The marker's own axes on the page (right, up), so it reads upright from outside once folded.
    double rx = face->right.dot(sq.right), ry = face->right.dot(sq.up);
    double ux = face->up.dot(sq.right), uy = face->up.dot(sq.up);
    cv::Mat bits;
    dict.drawMarker(face->markerId, kMarkerCells, bits, 1);
    for (int row = 0; row < kMarkerCells; ++row)
      for (int col = 0; col < kMarkerCells; ++col) {
        if (bits.at<uint8_t>(row, col) != 0) continue;
        double mx = (col + 0.5 - kMarkerCells / 2.0) * cell;
        double my = (kMarkerCells / 2.0 - row - 0.5) * cell;
        double px = cx + mx * rx + my * ux, py = cy - (mx * ry + my * uy);
        net.rects.push_back({px - cell / 2, py - cell / 2, cell, cell});
      }
    double side = edge * kMarkerFraction;
    net.markers[index] = {cx - side / 2, cy - side / 2, side};
    double textHeight = std::min(2.5, edge * 0.035);
    net.texts.push_back({sq.x + 2, sq.y + edge - 2, textHeight,
                         face->name + "  id " + std::to_string(face->markerId)});
  }
  // Outlines: folds between the faces of a strip, cuts (and tabs on strip one) around them.
  for (int strip = 0; strip < 2; ++strip) {
    const Square& t = squares[strip * 3];
    double x0 = t.x, x1 = t.x + edge, y0 = t.y, y3 = t.y + 3 * edge;
    for (int k = 1; k < 3; ++k) net.lines.push_back({x0, y0 + k * edge, x1, y0 + k * edge, true});
    if (strip == 0) {
      AddTab(net, x0, y0, x1, y0, tab);
      AddTab(net, x1, y3, x0, y3, tab);
      for (int k = 0; k < 3; ++k) {
        AddTab(net, x1, y0 + k * edge, x1, y0 + (k + 1) * edge, tab);
        AddTab(net, x0, y0 + (k + 1) * edge, x0, y0 + k * edge, tab);
      }
    } else {
      net.lines.push_back({x0, y0, x1, y0, false});
      net.lines.push_back({x1, y0, x1, y3, false});
      net.lines.push_back({x1, y3, x0, y3, false});
      net.lines.push_back({x0, y3, x0, y0, false});
    }
  }
  // Edge letters: the two strips fit together one way only, the way whose lettered edges meet
  // (A on A, B on B, ...). Each cut edge of a square names the cube edge it becomes; folds inside
  // a strip need none. Letters sit close to the edge, clear of the quiet border a marker's
  // outline is read in.
  const double letterHeight = std::min(2.5, edge * 0.035);
  std::vector<std::pair<std::pair<size_t, size_t>, char>> letters;
  for (size_t i = 0; i < squares.size(); ++i) {
    const Square& sq = squares[i];
    const CubeFace* here = FaceFacing(model, sq.normal);
    struct Side { cv::Vec3d across; double mx, my, ix, iy; bool fold; };
    const Side sides[4] = {
        // Top and bottom letters stand right of the middle: the face's name runs along the bottom.
        {sq.up, sq.x + edge * 0.75, sq.y, 0, 1, i % 3 != 0},            // top: folds but the strip's first
        {sq.right, sq.x + edge, sq.y + edge / 2, -1, 0, false},          // right
        {-sq.up, sq.x + edge * 0.75, sq.y + edge, 0, -1, i % 3 != 2},   // bottom: folds but the strip's last
        {-sq.right, sq.x, sq.y + edge / 2, 1, 0, false}};                // left
    for (const Side& side : sides) {
      if (side.fold) continue;
      const CubeFace* there = FaceFacing(model, side.across);
      if (!here || !there) continue;
      size_t a = size_t(here - model.faces.data()), b = size_t(there - model.faces.data());
      std::pair<size_t, size_t> key{std::min(a, b), std::max(a, b)};
      auto it = std::find_if(letters.begin(), letters.end(), [&](const auto& l) { return l.first == key; });
      char letter = it != letters.end() ? it->second : char('A' + letters.size());
      if (it == letters.end()) letters.push_back({key, letter});
      double inset = 1.1 * letterHeight;
      double cx = side.mx + side.ix * inset, cy = side.my + side.iy * inset;
      net.texts.push_back({cx - 0.35 * letterHeight, cy + 0.5 * letterHeight, letterHeight, std::string(1, letter)});
    }
  }
  const CubeFace* stripOne[3] = {FaceFacing(model, squares[0].normal), FaceFacing(model, squares[1].normal),
                                 FaceFacing(model, squares[2].normal)};
  const CubeFace* stripTwo[3] = {FaceFacing(model, squares[3].normal), FaceFacing(model, squares[4].normal),
                                 FaceFacing(model, squares[5].normal)};
  // "FlennCube.Left" reads "Left" in the legend; the faces carry their whole names.
  auto shortName = [](const std::string& name) { return name.substr(name.rfind('.') + 1); };
  auto names = [&](const CubeFace* const (&strip)[3]) {
    return shortName(strip[0]->name) + ", " + shortName(strip[1]->name) + " and " + shortName(strip[2]->name);
  };
  double y = top + height + 6;
  for (const std::string& text :
       {model.name + " cube, edge " + Number(edge) + " mm: print at 100 %; cut the solid lines, fold the dashed",
        std::string("ones, print outward. Fold each strip into a U. Slide the U of ") + names(stripTwo) + " over",
        "the U of " + names(stripOne) + " so that each lettered edge meets its twin (A on A,",
        std::string("B on B, ...); glue the tabs under the faces they touch. Folded any other way, the camera"),
        std::string("sees the cube turned wrong.")}) {
    net.texts.push_back({left, y, 2.5, text});
    y += kLegendLineMm;
  }
  return net;
}

std::string NetSvg(const CubeNet& net) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kPageWidthMm << "mm\" height=\""
      << kPageHeightMm << "mm\" viewBox=\"0 0 " << kPageWidthMm << " " << kPageHeightMm << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (const auto& r : net.rects)
    out << "<rect x=\"" << Number(r.x) << "\" y=\"" << Number(r.y) << "\" width=\"" << Number(r.w)
        << "\" height=\"" << Number(r.h) << "\" fill=\"black\" shape-rendering=\"crispEdges\"/>\n";
  for (const auto& l : net.lines)
    out << "<line x1=\"" << Number(l.x1) << "\" y1=\"" << Number(l.y1) << "\" x2=\""
        << Number(l.x2) << "\" y2=\"" << Number(l.y2) << "\" stroke=\"#808080\" stroke-width=\"0.2\""
        << (l.fold ? " stroke-dasharray=\"2 1.5\"" : "") << "/>\n";
  for (const auto& t : net.texts) {
    std::string text;
    for (char c : t.text) {
      if (c == '<') text += "&lt;";
      else if (c == '>') text += "&gt;";
      else if (c == '&') text += "&amp;";
      else text += c;
    }
    out << "<text x=\"" << Number(t.x) << "\" y=\"" << Number(t.y) << "\" font-size=\""
        << Number(t.height) << "\" font-family=\"sans-serif\" fill=\"#606060\">" << text
        << "</text>\n";
  }
  out << "</svg>\n";
  return out.str();
}

std::string NetPdf(const CubeNet& net) {
  const double pt = 72.0 / 25.4;
  auto X = [&](double mm) { return Number(mm * pt); };
  auto Y = [&](double mm) { return Number((kPageHeightMm - mm) * pt); };
  std::ostringstream content;
  content << "0 g\n";
  for (const auto& r : net.rects)
    content << X(r.x) << " " << Y(r.y + r.h) << " " << Number(r.w * pt) << " "
            << Number(r.h * pt) << " re f\n";
  content << "0.5 G 0.57 w\n";
  for (const auto& l : net.lines)
    content << (l.fold ? "[5.67 4.25] 0 d " : "[] 0 d ") << X(l.x1) << " " << Y(l.y1) << " m "
            << X(l.x2) << " " << Y(l.y2) << " l S\n";
  content << "0.38 g\n";
  for (const auto& t : net.texts) {
    std::string text;
    for (char c : t.text) {
      if (c == '(' || c == ')' || c == '\\') text += '\\';
      text += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    }
    content << "BT /F1 " << Number(t.height * pt * 1.4) << " Tf " << X(t.x) << " " << Y(t.y)
            << " Td (" << text << ") Tj ET\n";
  }
  const std::string stream = content.str();
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(kPageWidthMm * pt) + " " +
          Number(kPageHeightMm * pt) +
          "] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

namespace {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

}  // namespace

std::string NetPng(const CubeNet& net) {
  const double px = kNetPngDpi / 25.4;
  cv::Mat page(int(std::lround(kPageHeightMm * px)), int(std::lround(kPageWidthMm * px)), CV_8UC1,
               cv::Scalar(255));
  // Both edges of a rectangle are rounded on their own, so neighbouring cells meet exactly.
  for (const auto& r : net.rects) {
    int x0 = int(std::lround(r.x * px)), y0 = int(std::lround(r.y * px));
    int x1 = int(std::lround((r.x + r.w) * px)), y1 = int(std::lround((r.y + r.h) * px));
    cv::rectangle(page, cv::Rect(x0, y0, x1 - x0, y1 - y0), cv::Scalar(0), cv::FILLED);
  }
  for (const auto& l : net.lines) {
    cv::Point2d a(l.x1 * px, l.y1 * px), b(l.x2 * px, l.y2 * px);
    if (!l.fold) {
      cv::line(page, a, b, cv::Scalar(128), 2, cv::LINE_AA);
      continue;
    }
    double len = cv::norm(b - a), dash = 2 * px, gap = 1.5 * px;
    for (double s = 0; s < len; s += dash + gap) {
      double e = std::min(len, s + dash);
      cv::line(page, a + (b - a) * (s / len), a + (b - a) * (e / len), cv::Scalar(128), 2,
               cv::LINE_AA);
    }
  }
  for (const auto& t : net.texts) {
    double scale = cv::getFontScaleFromHeight(cv::FONT_HERSHEY_SIMPLEX, int(t.height * px));
    cv::putText(page, t.text, cv::Point(int(t.x * px), int(t.y * px)), cv::FONT_HERSHEY_SIMPLEX,
                scale, cv::Scalar(96), 1, cv::LINE_AA);
  }
  std::vector<uint8_t> encoded;
  // The density chunk goes in after the signature and IHDR: without a whole header there is no
  // picture to give.
  if (!cv::imencode(".png", page, encoded) || encoded.size() < 33) return {};
  // A pHYs chunk right after IHDR (8-byte signature + 25-byte IHDR) records the density.
  std::string chunk = "pHYs";
  uint32_t perMetre = uint32_t(std::lround(kNetPngDpi / 0.0254));
  PutBigEndian(chunk, perMetre);
  PutBigEndian(chunk, perMetre);
  chunk += '\1';
  std::string png(encoded.begin(), encoded.begin() + 33);
  PutBigEndian(png, 9);
  png += chunk;
  PutBigEndian(png, Crc32(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size()));
  png.append(encoded.begin() + 33, encoded.end());
  return png;
}

}  // namespace tracker
