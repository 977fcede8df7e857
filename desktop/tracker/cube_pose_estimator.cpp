/*
 * Finds the cube's pose in the camera frame from the detected markers and predicts where the cube
 * falls in the image. Estimate matches markers to model faces, collects candidate poses, picks the
 * one that explains the most faces and refines it on their corners. FacesCamera and FaceError do
 * the scoring for both the choice and the refinement. The estimator keeps no pose between calls;
 * the caller passes the last one in.
 */
#include "desktop/tracker/cube_pose_estimator.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace tracker {
namespace {

// A face agrees with a pose when its corners land within this many pixels on average, or this
// share of its side, whichever is larger (a large face near the camera tolerates more).
constexpr double kAgreePixels = 3.0;
// The share takes over above a side of 75 pixels: a 200-pixel marker may be off by 8.
constexpr double kAgreeShare = 0.04;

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
  for (int k = 0; k < 4; ++k) s += cv::norm(c[k] - c[(k + 1) % 4]);
  return s / 4;
}

}  // namespace

CubePoseEstimator::CubePoseEstimator(CubeModel model, CameraIntrinsics intrinsics)
    : model_(std::move(model)), intrinsics_(std::move(intrinsics)) {}

// Mean distance in pixels over the four corners. The projection applies the lens distortion, so
// the detected corners must come from the image as captured, not an undistorted one.
double CubePoseEstimator::FaceError(const Observed& o, const cv::Vec3d& rvec,
                                    const cv::Vec3d& tvec) const {
  std::vector<cv::Point3d> object(o.face->corners.begin(), o.face->corners.end());
  std::vector<cv::Point2d> projected;
  cv::projectPoints(object, rvec, tvec, intrinsics_.matrix, intrinsics_.distortion, projected);
  double sum = 0;
  for (int k = 0; k < 4; ++k) sum += cv::norm(projected[k] - cv::Point2d(o.corners[k]));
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

std::optional<CubePose> CubePoseEstimator::Estimate(const std::vector<DetectedMarker>& markers,
                                                    const std::optional<CubePose>& previous) const {
  std::vector<Observed> seen;
  for (const auto& m : markers)
    if (const CubeFace* face = model_.FaceWithMarker(m.id)) {
      // Two markers of one id: the cube has the id once, so keep the first only.
      bool duplicate = std::any_of(seen.begin(), seen.end(),
                                   [&](const Observed& o) { return o.face == face; });
      if (!duplicate) seen.push_back({face, m.corners});
    }
  if (seen.empty()) return std::nullopt;

  // Hypotheses: each marker's square solutions, carried from the marker to the cube frame.
  std::vector<std::pair<cv::Vec3d, cv::Vec3d>> hypotheses;
  // Goes first, and a later hypothesis must be strictly better to replace it, so it wins ties.
  if (previous) hypotheses.emplace_back(previous->rvec, previous->tvec);
  const double a = model_.markerSide() / 2;
  // Same corner order as the detector's, and the order SOLVEPNP_IPPE_SQUARE requires.
  const std::vector<cv::Point3d> square = {{-a, a, 0}, {a, a, 0}, {a, -a, 0}, {-a, -a, 0}};
  for (const auto& o : seen) {
    std::vector<cv::Point2d> image(o.corners.begin(), o.corners.end());
    std::vector<cv::Mat> rvecs, tvecs;
    try {
      cv::solvePnPGeneric(square, image, intrinsics_.matrix, intrinsics_.distortion, rvecs, tvecs,
                          false, cv::SOLVEPNP_IPPE_SQUARE);
    } catch (const cv::Exception&) {
      continue;  // a degenerate quad (all corners on a line)
    }
    // The marker frame in the cube: columns right, up, normal; origin the face centre.
    cv::Matx33d faceInCube(o.face->right[0], o.face->up[0], o.face->normal[0],
                           o.face->right[1], o.face->up[1], o.face->normal[1],
                           o.face->right[2], o.face->up[2], o.face->normal[2]);
    for (size_t i = 0; i < rvecs.size(); ++i) {
      Rigid marker = FromVectors(cv::Vec3d(rvecs[i]), cv::Vec3d(tvecs[i]));
      // Goes from cube to marker to camera; the transpose inverts faceInCube because its columns
      // are orthonormal. The translation then follows from the face centre having to land on the
      // marker's origin.
      cv::Matx33d r = marker.r * faceInCube.t();
      cv::Vec3d t = marker.t - r * o.face->centre;
      cv::Vec3d rvec;
      cv::Rodrigues(r, rvec);
      hypotheses.emplace_back(rvec, t);
    }
  }

  // Returns indices into `seen` in ascending order, so two results can be compared directly as
  // sets. `error` sums over the agreeing faces only.
  auto agreeing = [&](const cv::Vec3d& rvec, const cv::Vec3d& tvec, double& error) {
    std::vector<size_t> agree;
    error = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
      if (!FacesCamera(*seen[i].face, rvec, tvec)) continue;
      double e = FaceError(seen[i], rvec, tvec);
      if (e <= std::max(kAgreePixels, kAgreeShare * Side(seen[i].corners))) {
        agree.push_back(i);
        error += e;
      }
    }
    return agree;
  };

  std::vector<size_t> best;
  double bestError = 0;
  cv::Vec3d rvec, tvec;
  for (const auto& [hr, ht] : hypotheses) {
    double error = 0;
    auto agree = agreeing(hr, ht, error);
    // The sums are compared only between equal face counts; otherwise a pose explaining fewer
    // faces would look better.
    if (agree.size() > best.size() || (agree.size() == best.size() && !agree.empty() && error < bestError)) {
      best = agree;
      bestError = error;
      rvec = hr;
      tvec = ht;
    }
  }
  if (best.empty()) return std::nullopt;

  // Refine over every agreeing corner; then once more without faces the refined pose rejects.
  for (int round = 0; round < 2; ++round) {
    std::vector<cv::Point3d> object;
    std::vector<cv::Point2d> image;
    for (size_t i : best)
      for (int k = 0; k < 4; ++k) {
        object.push_back(seen[i].face->corners[k]);
        image.push_back(seen[i].corners[k]);
      }
    // Working copies: the refinement overwrites them, and if no face agrees with the result, the
    // last accepted pose and its faces stand.
    cv::Mat r(rvec), t(tvec);
    cv::solvePnPRefineLM(object, image, intrinsics_.matrix, intrinsics_.distortion, r, t);
    cv::Vec3d nr(r), nt(t);
    double error = 0;
    auto agree = agreeing(nr, nt, error);
    if (agree.empty()) break;
    rvec = nr;
    tvec = nt;
    if (agree == best) break;
    best = agree;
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
  // Root mean square of the per-face mean errors: faces at 1 and 2 pixels give √2.5, about 1.58.
  pose.rmsPixels = std::sqrt(squares / double(best.size()));
  std::sort(pose.faces.begin(), pose.faces.end());
  return pose;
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

}  // namespace tracker
