#pragma once
// One pose for the whole cube from every face the camera sees.
//
// Each visible marker alone gives up to two poses of the cube (a square seen in perspective is
// ambiguous between two tilts); those, and the previous frame's pose, are the hypotheses. Each
// is scored by the reprojection of every visible marker's corners: a face agrees with it when its
// corners land within a few pixels. The hypothesis most faces agree with (then the smallest
// error) is refined over all the agreeing faces' corners at once; faces that still disagree (a
// misread marker, a reflection) are left out of the pose.
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "desktop/tracker/camera_intrinsics.h"
#include "desktop/tracker/cube_model.h"
#include "desktop/tracker/marker_detector.h"

namespace tracker {

struct CubePose {
  cv::Vec3d rvec, tvec;         // cube frame to camera frame
  std::vector<int> faces;       // marker ids the pose rests on
  double rmsPixels = 0;         // over those faces' corners
};

class CubePoseEstimator {
 public:
  CubePoseEstimator(CubeModel model, CameraIntrinsics intrinsics);

  // `previous` (the last frame's pose, if any) joins the hypotheses. Empty when no marker of the
  // cube is seen or no hypothesis puts a marker where it was seen.
  std::optional<CubePose> Estimate(const std::vector<DetectedMarker>& markers,
                                   const std::optional<CubePose>& previous = std::nullopt) const;

  // Where the cube's corners fall in the image for `pose` (for a search region).
  cv::Rect ProjectedBounds(const CubePose& pose, double marginFraction) const;

  const CubeModel& model() const { return model_; }
  const CameraIntrinsics& intrinsics() const { return intrinsics_; }
  void SetIntrinsics(const CameraIntrinsics& intrinsics) { intrinsics_ = intrinsics; }

 private:
  struct Observed {
    const CubeFace* face;
    std::array<cv::Point2f, 4> corners;
  };
  double FaceError(const Observed& o, const cv::Vec3d& rvec, const cv::Vec3d& tvec) const;
  bool FacesCamera(const CubeFace& face, const cv::Vec3d& rvec, const cv::Vec3d& tvec) const;

  CubeModel model_;
  CameraIntrinsics intrinsics_;
};

}  // namespace tracker
