#pragma once
// The cube in one camera frame after another: detection (searching near the last pose first),
// the pose over all visible faces, smoothing, and the status the app sees.
//
// Status: Tracked in a frame where the cube is found; ExtendedTracked (the last pose held) in the
// first frame it is not, so a single blurred frame does not drop it; NoPose from the second
// frame without it, and the smoothing starts afresh when it returns.
#include <optional>

#include <opencv2/core.hpp>

#include "desktop/tracker/cube_pose_estimator.h"
#include "desktop/tracker/marker_detector.h"
#include "desktop/tracker/one_euro_filter.h"
#include "engine/platform/ar/ar_types.h"

namespace tracker {

struct TrackedCube {
  engine::ArTrackableStatus status = engine::ArTrackableStatus::NoPose;
  CubePose pose;      // smoothed; meaningful unless NoPose
  CubePose raw;       // as solved in the frame (Tracked only)
  EnginePose engine;  // `pose` in the engine's terms (metres)
};

struct CubeTrackerSettings {
  bool smoothing = true;
  OneEuroSettings position{1.0, 20.0, 1.0};
  OneEuroSettings rotation{1.0, 2.0, 1.0};
};

class CubeTracker {
 public:
  CubeTracker(CubeModel model, CameraIntrinsics intrinsics, CubeTrackerSettings settings = {});

  // One camera frame (8-bit gray or BGR) captured at `timeSeconds`.
  const TrackedCube& Process(const cv::Mat& frame, double timeSeconds);
  const TrackedCube& latest() const { return latest_; }
  const CubePoseEstimator& estimator() const { return estimator_; }

 private:
  MarkerDetector detector_;
  CubePoseEstimator estimator_;
  CameraIntrinsics calibrated_;
  CubeTrackerSettings settings_;
  PoseFilter filter_;
  std::optional<CubePose> lastRaw_;
  std::optional<double> lastTime_;
  int missed_ = 2;
  TrackedCube latest_;
  cv::Mat gray_;
};

}  // namespace tracker
