#pragma once
// The cube in one camera frame after another: detection (searching near the last pose first),
// the pose over all visible faces, smoothing, and the status the app sees.
//
// Status: Tracked in a frame where the cube is found; ExtendedTracked (the last pose held) in the
// first frame it is not, so a single blurred frame does not drop it; NoPose from the second
// frame without it, and the smoothing starts afresh when it returns. A frame whose pose is
// refused counts as one without the cube: a lone face that is not square or that other faces
// contradict (see CubePoseEstimator), and a turn or move from the last pose faster than a hand
// makes one (kMaxTurnDegreesPerSecond, kMaxMoveMetresPerSecond). A refused pose never reaches the
// smoothing.
//
// Frames of a size the calibration was not made for are scaled to it when they have its shape
// and refused (NoPose) when not; either is said once in the log per frame size.
//
// While the pose rests on one face, the whole frame is searched as well as the region near it,
// so a loose print that took the pose loses it as soon as the cube shows two faces anywhere.
// Faces that contradict the model's folding (in kMisfitFrames frames running) are said once in
// the log.
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/platform/ar/ar_types.h"
#include "frontend/tracker/cube_pose_estimator.h"
#include "frontend/tracker/marker_detector.h"
#include "frontend/tracker/one_euro_filter.h"

namespace tracker {

inline constexpr double kMaxTurnDegreesPerSecond = 1200;
inline constexpr double kMaxMoveMetresPerSecond = 4;
inline constexpr int kMisfitFrames = 5;

struct TrackedCube {
  engine::ArTrackableStatus status = engine::ArTrackableStatus::NoPose;
  CubePose pose;      // smoothed; meaningful unless NoPose
  CubePose raw;       // as solved in the frame (Tracked only)
  EnginePose engine;  // `pose` in the engine's terms (metres)
  // What the frame showed: every marker found, and why no pose came of them (None when one did).
  std::vector<DetectedMarker> markers;
  PoseRejection rejection = PoseRejection::None;
  bool calibrationRefused = false;  // the frames' shape is not the calibration's
  double rejectedRms = 0, rejectedSide = 0;
  bool jumpRefused = false;  // a pose was solved but is too far from the last one
};

// The smoothing: at rest a cutoff of half a hertz (a still cube stays still: well under 0.05° of
// jitter in sensor noise), opening quickly with speed so a slow turn (60° a second) is drawn
// within about 0.6° of the truth and a cube sliding at 15 cm a second within about 2.5 mm. The
// rotation's speed is itself smoothed at half a hertz, so noise does not open the cutoff at rest.
struct CubeTrackerSettings {
  bool smoothing = true;
  OneEuroSettings position{0.5, 80.0, 1.0};
  OneEuroSettings rotation{0.5, 40.0, 0.5};
};

// "tracked (FlennCube.Front, FlennCube.Top; 0.42 m; 0.3 px)", "held (lone face not square)",
// "lost (no marker)": a frame's result in words, for logs and the track command.
std::string DescribeTracked(const TrackedCube& seen, const CubeModel& model);
// Why a frame has no fresh pose ("no marker", "jump refused", ...); empty when it has one.
std::string NoPoseReason(const TrackedCube& seen);

class CubeTracker {
 public:
  CubeTracker(CubeModel model, CameraIntrinsics intrinsics, CubeTrackerSettings settings = {});

  // One camera frame (8-bit gray or BGR) captured at `timeSeconds`.
  const TrackedCube& Process(const cv::Mat& frame, double timeSeconds);
  const TrackedCube& latest() const { return latest_; }
  const CubePoseEstimator& estimator() const { return estimator_; }
  // The misfit said in the log, if any.
  const std::optional<std::pair<int, int>>& misfitLogged() const { return misfitLogged_; }

 private:
  bool Plausible(const CubePose& pose, double timeSeconds) const;
  void NoteMisfit(const std::optional<std::pair<int, int>>& misfit);

  MarkerDetector detector_;
  CubePoseEstimator estimator_;
  CameraIntrinsics calibrated_;
  CubeTrackerSettings settings_;
  PoseFilter filter_;
  std::optional<CubePose> lastRaw_;
  double lastRawTime_ = 0;
  std::optional<double> lastTime_;
  int missed_ = 2;
  int misfitFrames_ = 0;
  std::optional<std::pair<int, int>> misfitLogged_;
  TrackedCube latest_;
  cv::Mat gray_;
  bool calibrationFits_ = true;
};

}  // namespace tracker
