#include "frontend/tracker/cube_pose_estimator.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "frontend/tracker/pose_error.h"

namespace tracker {
namespace {

// A face agrees with a pose when its corners land within this many pixels on average, or this
// share of its side, whichever is larger (a large face near the camera tolerates more).
constexpr double kAgreePixels = 3.0;
constexpr double kAgreeShare = 0.04;
// A lone face's corners fit a square when the best square pose puts them within this many pixels
// on average, or this share of the side. Clean corners of a printed square fit within a tenth of
// that; a corner pushed by a thumb or smeared by motion does not.
constexpr double kSquarePixels = 1.0;
constexpr double kSquareShare = 0.02;
// A lone face is too blurred to trust its tilt when an edge rises over more than this many pixels
// or this share of a cell (a sharp print rises over 1-3 pixels), and its corners are disturbed
// when one lies further than this from where its sides' lines cross.
constexpr double kBlurPixels = 5;
constexpr double kBlurCells = 0.25;
constexpr double kCornerShiftPixels = 1.5;
constexpr double kCornerShiftShare = 0.01;
// Hypotheses whose errors are within this factor (and this many pixels a face) fit equally well;
// the previous pose then chooses among them.
constexpr double kEquallyGoodFactor = 2.0;
constexpr double kEquallyGoodPixels = 0.5;

struct Rigid {
  cv::Matx33d r;
  cv::Vec3d t;
};

Rigid FromVectors(const cv::Vec3d& rvec, const cv::Vec3d& tvec) {
  Rigid x;
  cv::Rodrigues(rvec, x.r);
  x.t = tvec;
  return x;
}

double Side(const std::array<cv::Point2f, 4>& c) {
  double s = 0;
  for (int k = 0; k < 4; ++k) s += cv::norm(c[size_t(k)] - c[size_t((k + 1) % 4)]);
  return s / 4;
}

// A lone marker's outline, read off the image across its four sides (in cells of the marker's
// grid: 4 × 4 bits inside a one-cell border, a one-cell quiet zone around it).
struct Outline {
  bool whole = true;         // ink inside and paper outside all along every side
  double edgeWidth = 0;      // the widest side's 10-90 % rise, pixels: blur across that side
  double cornerShift = 0;    // how far a corner lies from where its two sides' lines cross, pixels
  std::optional<std::array<cv::Point2f, 4>> crossings;  // where the sides' lines cross
};

// A thumb over a corner, a shadow's edge or motion blur leave four corners that may still fit a
// square at a wrong tilt; the sides between the corners tell. Along the middle of each side (a
// cell away from the corners), between ink just inside and paper just outside, the contrast must
// hold (a sample under 40 % of the median breaks the outline); across each side the rise from ink
// to paper gives the blur; the edge points give a line, and the lines' crossings where the
// corners should be.
Outline ReadOutline(const cv::Mat& gray, const std::array<cv::Point2f, 4>& corners) {
  Outline result;
  if (gray.empty()) return result;
  constexpr double kCells = 6;
  std::vector<cv::Point2f> square = {{0, 0}, {float(kCells), 0}, {float(kCells), float(kCells)}, {0, float(kCells)}};
  cv::Matx33d h = cv::getPerspectiveTransform(square, std::vector<cv::Point2f>(corners.begin(), corners.end()));
  auto toImage = [&](cv::Point2d c) {
    cv::Vec3d p = h * cv::Vec3d(c.x, c.y, 1);
    return cv::Point2d(p[0] / p[2], p[1] / p[2]);
  };
  auto sample = [&](cv::Point2d c) {
    cv::Point2d p = toImage(c);
    int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= gray.cols || y0 + 1 >= gray.rows) return -1.0;
    double fx = p.x - x0, fy = p.y - y0;
    auto at = [&](int xx, int yy) { return double(gray.at<uint8_t>(yy, xx)); };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
  };
  // Each side: a point on it at `t` cells along, and the outward direction, in grid cells.
  struct Side { cv::Point2d from, along, out; };
  const Side sides[4] = {{{0, 0}, {1, 0}, {0, -1}},
                         {{kCells, 0}, {0, 1}, {1, 0}},
                         {{kCells, kCells}, {-1, 0}, {0, 1}},
                         {{0, kCells}, {0, -1}, {-1, 0}}};
  std::vector<double> contrast;
  std::vector<cv::Vec4f> lines;
  for (const Side& side : sides) {
    std::vector<cv::Point2f> edge;
    std::vector<double> widths;
    for (double t = 1; t <= kCells - 1 + 1e-9; t += 0.25) {
      const cv::Point2d base = side.from + side.along * t;
      // Paper a third of a cell out: nearer the face's edge the sheet's own letters may sit.
      double ink = sample(base - side.out * 0.5), paper = sample(base + side.out * 0.35);
      if (ink < 0 || paper < 0) continue;  // past the image's edge: nothing to say
      // Near a corner the lines' crossing speaks instead: a thumb there is not a broken side.
      if (t < 1 || t > kCells - 1) continue;
      contrast.push_back(paper - ink);
      if (paper - ink < 10) continue;  // no edge to read
      // The profile from ink to paper in twentieths of a cell.
      double low = ink + 0.1 * (paper - ink), mid = ink + 0.5 * (paper - ink), high = ink + 0.9 * (paper - ink);
      std::optional<double> at10, at50, at90;
      double previous = ink;
      for (int k = -16; k <= 16; ++k) {
        double v = sample(base + side.out * (k / 20.0));
        if (v < 0) break;
        auto cross = [&](double level, std::optional<double>& at) {
          if (!at && previous < level && v >= level) at = (k - 1 + (level - previous) / (v - previous)) / 20.0;
        };
        if (k > -16) cross(low, at10), cross(mid, at50), cross(high, at90);
        previous = v;
      }
      if (!at10 || !at50 || !at90) continue;
      widths.push_back(cv::norm(toImage(base + side.out * *at90) - toImage(base + side.out * *at10)));
      cv::Point2d p = toImage(base + side.out * *at50);
      edge.emplace_back(float(p.x), float(p.y));
    }
    if (!widths.empty()) {
      std::nth_element(widths.begin(), widths.begin() + long(widths.size() / 2), widths.end());
      result.edgeWidth = std::max(result.edgeWidth, widths[widths.size() / 2]);
    }
    if (edge.size() >= 4) {
      cv::Vec4f line;
      cv::fitLine(edge, line, cv::DIST_HUBER, 0, 0.01, 0.01);
      lines.push_back(line);
    }
  }
  if (contrast.size() >= 8) {
    std::vector<double> sorted = contrast;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    double median = sorted[sorted.size() / 2];
    result.whole = median > 0 && std::all_of(contrast.begin(), contrast.end(),
                                             [&](double c) { return c >= 0.4 * median; });
  }
  if (lines.size() == 4) {
    // Corner k lies where side k-1 (ending there) meets side k (starting there).
    result.crossings.emplace();
    for (size_t k = 0; k < 4; ++k) {
      const cv::Vec4f& a = lines[(k + 3) % 4];
      const cv::Vec4f& b = lines[k];
      double det = a[0] * -b[1] - a[1] * -b[0];
      if (std::abs(det) < 1e-6) {
        result.crossings.reset();
        result.cornerShift = 0;
        break;
      }
      double s = ((b[2] - a[2]) * -b[1] - (b[3] - a[3]) * -b[0]) / det;
      cv::Point2d crossing(a[2] + s * a[0], a[3] + s * a[1]);
      (*result.crossings)[k] = cv::Point2f(float(crossing.x), float(crossing.y));
      result.cornerShift = std::max(result.cornerShift, cv::norm(crossing - cv::Point2d(corners[k])));
    }
  }
  return result;
}

}  // namespace

const char* RejectionName(PoseRejection r) {
  switch (r) {
    case PoseRejection::None: return "";
    case PoseRejection::NoCubeMarker: return "no cube marker";
    case PoseRejection::NoFit: return "no consistent pose";
    case PoseRejection::NotSquare: return "lone face not square";
    case PoseRejection::Ambiguous: return "faces disagree";
  }
  return "";
}

CubePoseEstimator::CubePoseEstimator(CubeModel model, CameraIntrinsics intrinsics)
    : model_(std::move(model)), intrinsics_(std::move(intrinsics)) {}

double CubePoseEstimator::FaceError(const Observed& o, const cv::Vec3d& rvec,
                                    const cv::Vec3d& tvec) const {
  std::vector<cv::Point3d> object(o.face->corners.begin(), o.face->corners.end());
  std::vector<cv::Point2d> projected;
  cv::projectPoints(object, rvec, tvec, intrinsics_.matrix, intrinsics_.distortion, projected);
  double sum = 0;
  for (size_t k = 0; k < 4; ++k) sum += cv::norm(projected[k] - cv::Point2d(o.corners[k]));
  return sum / 4;
}

bool CubePoseEstimator::FacesCamera(const CubeFace& face, const cv::Vec3d& rvec,
                                    const cv::Vec3d& tvec) const {
  Rigid x = FromVectors(rvec, tvec);
  cv::Vec3d centre = x.r * face.centre + x.t;
  cv::Vec3d normal = x.r * face.normal;
  return centre[2] > 0 && normal.dot(centre) < 0;
}

CubePoseEstimator::Agreement CubePoseEstimator::Agreeing(const std::vector<Observed>& seen,
                                                         const cv::Vec3d& rvec,
                                                         const cv::Vec3d& tvec) const {
  // A face of the cube is counted once: when its id is seen twice (the cube and a loose print),
  // the observation that fits this pose better speaks for it.
  Agreement a;
  std::vector<std::pair<const CubeFace*, std::pair<double, size_t>>> best;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (!FacesCamera(*seen[i].face, rvec, tvec)) continue;
    double e = FaceError(seen[i], rvec, tvec);
    if (e > std::max(kAgreePixels, kAgreeShare * seen[i].side)) continue;
    auto it = std::find_if(best.begin(), best.end(), [&](const auto& b) { return b.first == seen[i].face; });
    if (it == best.end()) best.push_back({seen[i].face, {e, i}});
    else if (e < it->second.first) it->second = {e, i};
  }
  for (const auto& [face, fit] : best) {
    a.observations.push_back(fit.second);
    a.error += fit.first;
  }
  std::sort(a.observations.begin(), a.observations.end());
  return a;
}

std::optional<std::pair<int, int>> CubePoseEstimator::Misfit(
    const std::vector<Observed>& seen, const std::vector<Hypothesis>& hypotheses) const {
  // Each face's own solutions, in the camera frame: where the face is and which way it points.
  struct Placed { cv::Vec3d centre, normal; };
  std::vector<std::vector<Placed>> placed(seen.size());
  for (const auto& h : hypotheses) {
    if (h.from < 0) continue;
    Rigid x = FromVectors(h.rvec, h.tvec);
    const Observed& o = seen[size_t(h.from)];
    // Only clean squares speak: a smeared or steep face's own solutions are too loose to accuse.
    if (FaceError(o, h.rvec, h.tvec) > std::max(kSquarePixels, kSquareShare * o.side) / 2) continue;
    placed[size_t(h.from)].push_back({x.r * o.face->centre + x.t, x.r * o.face->normal});
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j) {
      if (seen[i].face == seen[j].face || placed[i].empty() || placed[j].empty()) continue;
      // Side by side on one cube (centres less than an edge and a half apart, faces at an angle)
      // yet no solution of either explains the other: the fold contradicts the model.
      bool together = false;
      for (const auto& a : placed[i])
        for (const auto& b : placed[j])
          if (cv::norm(a.centre - b.centre) < 1.5 * model_.edge && a.normal.dot(b.normal) < 0.7) together = true;
      if (!together) continue;
      bool explained = false;
      for (const auto& h : hypotheses) {
        if (h.from != int(i) && h.from != int(j)) continue;
        auto a = Agreeing(seen, h.rvec, h.tvec);
        bool hasI = std::count(a.observations.begin(), a.observations.end(), i) > 0;
        bool hasJ = std::count(a.observations.begin(), a.observations.end(), j) > 0;
        if (hasI && hasJ) explained = true;
      }
      if (!explained)
        return std::pair{std::min(seen[i].face->markerId, seen[j].face->markerId),
                         std::max(seen[i].face->markerId, seen[j].face->markerId)};
    }
  return std::nullopt;
}

std::vector<std::pair<cv::Vec3d, cv::Vec3d>> CubePoseEstimator::FaceSolutions(const Observed& o) const {
  const double a = model_.markerSide() / 2;
  const std::vector<cv::Point3d> square = {{-a, a, 0}, {a, a, 0}, {a, -a, 0}, {-a, -a, 0}};
  std::vector<cv::Point2d> image(o.corners.begin(), o.corners.end());
  std::vector<cv::Mat> rvecs, tvecs;
  try {
    cv::solvePnPGeneric(square, image, intrinsics_.matrix, intrinsics_.distortion, rvecs, tvecs, false,
                        cv::SOLVEPNP_IPPE_SQUARE);
  } catch (const cv::Exception&) {
    return {};  // a degenerate quad (all corners on a line)
  }
  // The marker frame in the cube: columns right, up, normal; origin the face centre.
  const CubeFace& f = *o.face;
  cv::Matx33d faceInCube(f.right[0], f.up[0], f.normal[0], f.right[1], f.up[1], f.normal[1], f.right[2],
                         f.up[2], f.normal[2]);
  std::vector<std::pair<cv::Vec3d, cv::Vec3d>> solutions;
  for (size_t i = 0; i < rvecs.size(); ++i) {
    Rigid marker = FromVectors(cv::Vec3d(rvecs[i]), cv::Vec3d(tvecs[i]));
    cv::Matx33d r = marker.r * faceInCube.t();
    cv::Vec3d t = marker.t - r * f.centre;
    cv::Vec3d rvec;
    cv::Rodrigues(r, rvec);
    solutions.emplace_back(rvec, t);
  }
  return solutions;
}

PoseEstimate CubePoseEstimator::Estimate(const std::vector<DetectedMarker>& markers,
                                         const std::optional<CubePose>& previous,
                                         const cv::Mat& gray) const {
  PoseEstimate result;
  std::vector<Observed> seen;
  for (const auto& m : markers)
    if (const CubeFace* face = model_.FaceWithMarker(m.id)) seen.push_back({face, m.corners, Side(m.corners)});
  if (seen.empty()) {
    result.rejection = PoseRejection::NoCubeMarker;
    return result;
  }

  // Hypotheses: each marker's square solutions, carried from the marker to the cube frame.
  std::vector<Hypothesis> hypotheses;
  if (previous) hypotheses.push_back({previous->rvec, previous->tvec, -1});
  for (size_t o = 0; o < seen.size(); ++o)
    for (const auto& [r, t] : FaceSolutions(seen[o])) hypotheses.push_back({r, t, int(o)});

  std::vector<Agreement> agreements;
  size_t most = 0;
  for (const auto& h : hypotheses) {
    agreements.push_back(Agreeing(seen, h.rvec, h.tvec));
    most = std::max(most, agreements.back().observations.size());
  }
  result.misfit = Misfit(seen, hypotheses);
  if (most == 0) {
    result.rejection = PoseRejection::NoFit;
    return result;
  }
  double leastError = INFINITY;
  for (const auto& ag : agreements)
    if (ag.observations.size() == most) leastError = std::min(leastError, ag.error);
  size_t chosen = hypotheses.size();
  double chosenScore = INFINITY;
  for (size_t i = 0; i < hypotheses.size(); ++i) {
    const Agreement& ag = agreements[i];
    if (ag.observations.size() != most) continue;
    bool equallyGood = ag.error <= std::max(leastError * kEquallyGoodFactor,
                                            leastError + kEquallyGoodPixels * double(most));
    if (!equallyGood) continue;
    double score = previous ? RotationAngleDeg(hypotheses[i].rvec, previous->rvec) : ag.error;
    if (score < chosenScore) chosenScore = score, chosen = i;
  }
  cv::Vec3d rvec = hypotheses[chosen].rvec, tvec = hypotheses[chosen].tvec;
  std::vector<size_t> best = agreements[chosen].observations;

  // Refine over every agreeing corner; then once more without faces the refined pose rejects.
  for (int round = 0; round < 2; ++round) {
    std::vector<cv::Point3d> object;
    std::vector<cv::Point2d> image;
    for (size_t i : best)
      for (size_t k = 0; k < 4; ++k) {
        object.push_back(seen[i].face->corners[k]);
        image.push_back(seen[i].corners[k]);
      }
    cv::Mat r(rvec), t(tvec);
    cv::solvePnPRefineLM(object, image, intrinsics_.matrix, intrinsics_.distortion, r, t);
    cv::Vec3d nr(r), nt(t);
    auto agree = Agreeing(seen, nr, nt);
    if (agree.observations.empty()) break;
    rvec = nr;
    tvec = nt;
    if (agree.observations == best) break;
    best = agree.observations;
  }

  CubePose pose;
  pose.rvec = rvec;
  pose.tvec = tvec;
  double squares = 0;
  for (size_t i : best) {
    pose.faces.push_back(seen[i].face->markerId);
    double e = FaceError(seen[i], rvec, tvec);
    squares += e * e;
  }
  pose.rmsPixels = std::sqrt(squares / double(best.size()));
  std::sort(pose.faces.begin(), pose.faces.end());

  result.rmsPixels = pose.rmsPixels;
  result.sidePixels = seen[best.front()].side;
  if (best.size() == 1) {
    Observed lone = seen[best.front()];
    Outline outline = ReadOutline(gray, lone.corners);
    const double shiftLimit = std::max(kCornerShiftPixels, kCornerShiftShare * lone.side);
    if (outline.crossings && outline.cornerShift > shiftLimit) {
      // A corner off its sides' lines (a thumb on it, a shadow): the lines' crossings are the
      // corners the print has. Solved again from them, the square must fit and agree with itself.
      lone.corners = *outline.crossings;
      std::optional<std::pair<cv::Vec3d, cv::Vec3d>> redone;
      double redoneScore = INFINITY;
      for (const auto& [r, t] : FaceSolutions(lone)) {
        double score = previous ? RotationAngleDeg(r, previous->rvec) : FaceError(lone, r, t);
        if (score < redoneScore) redoneScore = score, redone = std::pair{r, t};
      }
      if (!redone) {
        result.rejection = PoseRejection::NotSquare;
        return result;
      }
      std::vector<cv::Point3d> object(lone.face->corners.begin(), lone.face->corners.end());
      std::vector<cv::Point2d> image(lone.corners.begin(), lone.corners.end());
      cv::Mat r(redone->first), t(redone->second);
      cv::solvePnPRefineLM(object, image, intrinsics_.matrix, intrinsics_.distortion, r, t);
      pose.rvec = rvec = cv::Vec3d(r);
      pose.tvec = tvec = cv::Vec3d(t);
      pose.rmsPixels = FaceError(lone, rvec, tvec);
      outline.cornerShift = ReadOutline(gray, lone.corners).cornerShift;
    }
    result.rmsPixels = pose.rmsPixels;
    if (pose.rmsPixels > std::max(kSquarePixels, kSquareShare * lone.side) || !outline.whole ||
        outline.edgeWidth > std::max(kBlurPixels, kBlurCells * lone.side / 6) || outline.cornerShift > shiftLimit) {
      result.rejection = PoseRejection::NotSquare;
      return result;
    }
    bool contradicted = false;
    for (size_t i = 0; i < seen.size(); ++i)
      if (i != best.front() && seen[i].face != lone.face) contradicted = true;
    bool continues = previous && hypotheses[chosen].from < 0;
    if (previous && !continues) {
      // The chosen solution continues the previous pose when it is the nearer of the two.
      continues = RotationAngleDeg(rvec, previous->rvec) < 30;
    }
    if (contradicted && !continues) {
      result.rejection = PoseRejection::Ambiguous;
      return result;
    }
  }
  result.pose = pose;
  return result;
}

cv::Rect CubePoseEstimator::ProjectedBounds(const CubePose& pose, double marginFraction) const {
  std::vector<cv::Point3d> corners;
  double h = model_.edge / 2;
  for (int i = 0; i < 8; ++i)
    corners.emplace_back(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
  std::vector<cv::Point2d> projected;
  cv::projectPoints(corners, pose.rvec, pose.tvec, intrinsics_.matrix, intrinsics_.distortion,
                    projected);
  cv::Rect2f box = cv::boundingRect(std::vector<cv::Point2f>(projected.begin(), projected.end()));
  double mx = box.width * marginFraction, my = box.height * marginFraction;
  return cv::Rect(int(std::floor(box.x - mx)), int(std::floor(box.y - my)),
                  int(std::ceil(box.width + 2 * mx)), int(std::ceil(box.height + 2 * my)));
}

double CubePoseEstimator::ProjectedMarkerSide(const CubePose& pose) const {
  double longest = 0;
  for (const auto& face : model_.faces) {
    if (!FacesCamera(face, pose.rvec, pose.tvec)) continue;
    std::vector<cv::Point3d> object(face.corners.begin(), face.corners.end());
    std::vector<cv::Point2d> projected;
    cv::projectPoints(object, pose.rvec, pose.tvec, intrinsics_.matrix, intrinsics_.distortion, projected);
    for (size_t k = 0; k < 4; ++k) longest = std::max(longest, cv::norm(projected[k] - projected[(k + 1) % 4]));
  }
  return longest;
}

}  // namespace tracker
