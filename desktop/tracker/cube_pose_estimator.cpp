#include "desktop/tracker/cube_pose_estimator.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "desktop/tracker/pose_error.h"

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

// Whether a lone marker's outline is whole: just inside each side the black border, just outside
// the white quiet zone, all along. A thumb over a corner, a shadow's edge or a smear breaks it
// there while the four corners may still fit a square at a wrong tilt. Samples half a cell in and
// out, every 0.7 cell along each side; a sample under 40 % of the median contrast breaks it.
bool OutlineWhole(const cv::Mat& gray, const std::array<cv::Point2f, 4>& corners) {
  if (gray.empty()) return true;
  constexpr float kCells = 6;  // 4 × 4 bits and a one-cell border
  std::vector<cv::Point2f> square = {{0, 0}, {kCells, 0}, {kCells, kCells}, {0, kCells}};
  cv::Matx33d h = cv::getPerspectiveTransform(square, std::vector<cv::Point2f>(corners.begin(), corners.end()));
  auto sample = [&](double x, double y) {
    cv::Vec3d p = h * cv::Vec3d(x, y, 1);
    double u = p[0] / p[2], v = p[1] / p[2];
    int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= gray.cols || y0 + 1 >= gray.rows) return -1.0;
    double fx = u - x0, fy = v - y0;
    auto at = [&](int xx, int yy) { return double(gray.at<uint8_t>(yy, xx)); };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
  };
  std::vector<double> contrast;
  for (double t = 0.3; t < kCells - 0.2; t += 0.7) {
    const double in = 0.5, out = -0.5;
    const std::pair<cv::Point2d, cv::Point2d> pairs[] = {
        {{t, in}, {t, out}},                          // top
        {{kCells - in, t}, {kCells - out, t}},        // right
        {{t, kCells - in}, {t, kCells - out}},        // bottom
        {{in, t}, {out, t}}};                         // left
    for (const auto& [inside, outside] : pairs) {
      double a = sample(inside.x, inside.y), b = sample(outside.x, outside.y);
      if (a < 0 || b < 0) continue;  // past the image's edge: nothing to say
      contrast.push_back(b - a);
    }
  }
  if (contrast.size() < 8) return true;
  std::vector<double> sorted = contrast;
  std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
  double median = sorted[sorted.size() / 2];
  if (median <= 0) return false;
  return std::all_of(contrast.begin(), contrast.end(), [&](double c) { return c >= 0.4 * median; });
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
  // The vector to the centre is the line of sight, so a face is visible when its outward normal
  // points against it. Testing the normal's z alone would misjudge faces away from the image
  // centre.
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
  const double a = model_.markerSide() / 2;
  const std::vector<cv::Point3d> square = {{-a, a, 0}, {a, a, 0}, {a, -a, 0}, {-a, -a, 0}};
  for (size_t o = 0; o < seen.size(); ++o) {
    const Observed& ob = seen[o];
    std::vector<cv::Point2d> image(ob.corners.begin(), ob.corners.end());
    std::vector<cv::Mat> rvecs, tvecs;
    try {
      cv::solvePnPGeneric(square, image, intrinsics_.matrix, intrinsics_.distortion, rvecs, tvecs,
                          false, cv::SOLVEPNP_IPPE_SQUARE);
    } catch (const cv::Exception&) {
      continue;  // a degenerate quad (all corners on a line)
    }
    // The marker frame in the cube: columns right, up, normal; origin the face centre.
    const CubeFace& f = *ob.face;
    cv::Matx33d faceInCube(f.right[0], f.up[0], f.normal[0], f.right[1], f.up[1], f.normal[1],
                           f.right[2], f.up[2], f.normal[2]);
    for (size_t i = 0; i < rvecs.size(); ++i) {
      Rigid marker = FromVectors(cv::Vec3d(rvecs[i]), cv::Vec3d(tvecs[i]));
      cv::Matx33d r = marker.r * faceInCube.t();
      cv::Vec3d t = marker.t - r * f.centre;
      cv::Vec3d rvec;
      cv::Rodrigues(r, rvec);
      hypotheses.push_back({rvec, t, int(o)});
    }
  }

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
    const Observed& lone = seen[best.front()];
    if (pose.rmsPixels > std::max(kSquarePixels, kSquareShare * lone.side) ||
        !OutlineWhole(gray, lone.corners)) {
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

// The margin is added on each side: a box 100 wide with 0.25 becomes 150. The result is not
// clipped and can reach outside the image.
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
