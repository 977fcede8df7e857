/*
 * Runs one pass per camera frame: gray image, marker search, pose solve, smoothing, then
 * conversion to the engine's form. lastRaw_ and missed_ carry over from frame to frame, so frames
 * are meant to come in capture order. The unsmoothed pose seeds the next search and solve, which
 * keeps the filter's lag out of detection.
 */
#include "desktop/tracker/cube_tracker.h"

#include <opencv2/imgproc.hpp>

namespace tracker {

CubeTracker::CubeTracker(CubeModel model, CameraIntrinsics intrinsics, CubeTrackerSettings settings)
    : estimator_(std::move(model), intrinsics),
      calibrated_(intrinsics),
      settings_(settings),
      filter_(settings.position, settings.rotation) {}

const TrackedCube& CubeTracker::Process(const cv::Mat& frame, double timeSeconds) {
  if (frame.channels() == 1) {
    gray_ = frame;
  } else {
    cv::cvtColor(frame, gray_, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
  }
  // Scales from the calibrated values, not the current ones, so repeated size changes add up no
  // error.
  if (estimator_.intrinsics().imageSize != gray_.size())
    estimator_.SetIntrinsics(calibrated_.ScaledTo(gray_.size()));

  std::optional<cv::Rect> region;
  if (lastRaw_ && missed_ == 0) region = estimator_.ProjectedBounds(*lastRaw_, 0.35);
  auto markers = detector_.Detect(gray_, region);
  auto pose = estimator_.Estimate(markers, missed_ == 0 ? lastRaw_ : std::nullopt);

  double dt = lastTime_ ? timeSeconds - *lastTime_ : 0;
  lastTime_ = timeSeconds;
  if (pose) {
    if (missed_ >= 2) filter_.Reset();
    missed_ = 0;
    lastRaw_ = pose;
    latest_.raw = *pose;
    latest_.pose = *pose;
    if (settings_.smoothing) filter_.Filter(latest_.pose.rvec, latest_.pose.tvec, dt);
    latest_.status = engine::ArTrackableStatus::Tracked;
  } else if (++missed_ == 1) {
    latest_.status = engine::ArTrackableStatus::ExtendedTracked;
  } else {
    // Held at 2, also the starting value, so the first pose ever found resets the filter too.
    missed_ = 2;
    lastRaw_.reset();
    latest_.status = engine::ArTrackableStatus::NoPose;
  }
  latest_.engine = ToEnginePose(latest_.pose.rvec, latest_.pose.tvec);
  return latest_;
}

}  // namespace tracker
