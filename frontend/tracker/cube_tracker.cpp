/*
 * Follows the cube from frame to frame and decides whether each frame's pose is shown, held or
 * dropped. Process turns the frame gray, rescales the intrinsics when the size changes, detects
 * markers, has the estimator solve a pose, checks it against the last accepted one and smooths it.
 * missed_ and lastRaw_ carry the state between calls: they steer the search region, the jump check
 * and the filter's restart.
 */
#include "frontend/tracker/cube_tracker.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <opencv2/imgproc.hpp>

#include "engine/core/log.h"
#include "frontend/tracker/pose_error.h"

namespace tracker {

// The calibration comes first because Process returns early on it, leaving jumpRefused and
// rejection as an earlier frame set them.
std::string NoPoseReason(const TrackedCube& seen) {
  if (seen.calibrationRefused) return "calibration is for another frame shape";
  if (seen.jumpRefused) return "jump refused";
  if (seen.status == engine::ArTrackableStatus::Tracked) return "";
  return seen.markers.empty() ? "no marker" : RejectionName(seen.rejection);
}

std::string DescribeTracked(const TrackedCube& seen, const CubeModel& model) {
  std::string why = NoPoseReason(seen);
  if (seen.status == engine::ArTrackableStatus::Tracked) {
    std::string faces;
    for (int id : seen.raw.faces) {
      const CubeFace* f = model.FaceWithMarker(id);
      faces += (faces.empty() ? "" : ", ") + (f ? f->name : std::to_string(id));
    }
    char figures[64];
    std::snprintf(figures, sizeof figures, "; %.2f m; %.1f px", cv::norm(seen.pose.tvec), seen.raw.rmsPixels);
    return "tracked (" + faces + figures + ")";
  }
  std::string word = seen.status == engine::ArTrackableStatus::ExtendedTracked ? "held" : "lost";
  return why.empty() ? word : word + " (" + why + ")";
}

CubeTracker::CubeTracker(CubeModel model, CameraIntrinsics intrinsics, CubeTrackerSettings settings)
    : estimator_(std::move(model), intrinsics),
      calibrated_(intrinsics),
      settings_(settings),
      filter_(settings.position, settings.rotation) {}

// The limits grow with the time since the last accepted pose, so a missed frame in between widens
// them: after 0.1 s a turn of 120° and a move of 0.4 m pass, at the 1/30 s floor 40° and about 13
// cm.
bool CubeTracker::Plausible(const CubePose& pose, double timeSeconds) const {
  if (!lastRaw_) return true;
  // At least a frame's time at 30 frames a second: timestamps of frames grabbed in a burst are
  // closer than the motion between them.
  double elapsed = std::max(timeSeconds - lastRawTime_, 1 / 30.0);
  return RotationAngleDeg(pose.rvec, lastRaw_->rvec) <= kMaxTurnDegreesPerSecond * elapsed &&
         cv::norm(pose.tvec - lastRaw_->tvec) <= kMaxMoveMetresPerSecond * elapsed;
}

void CubeTracker::NoteMisfit(const std::optional<std::pair<int, int>>& misfit) {
  // In kMisfitFrames frames running: a blurred frame's faces may disagree once in a while.
  if (!misfit) {
    misfitFrames_ = 0;
    return;
  }
  // Once a misfit is logged the short circuit ends the counting, so the warning comes once per
  // tracker. The pair named is the last frame's of the run; earlier ones may have differed.
  if (misfitLogged_ || ++misfitFrames_ < kMisfitFrames) return;
  misfitLogged_ = misfit;
  const CubeModel& m = estimator_.model();
  auto name = [&](int id) {
    const CubeFace* f = m.FaceWithMarker(id);
    return f ? f->name : std::to_string(id);
  };
  engine::Log::Warning("Camera tracker: faces " + name(misfit->first) + " and " + name(misfit->second) +
                       " sit side by side but not as the cube is printed; is the cube folded another "
                       "way than its sheet shows?");
}

const TrackedCube& CubeTracker::Process(const cv::Mat& frame, double timeSeconds) {
  if (frame.channels() == 1) {
    gray_ = frame;
  } else {
    cv::cvtColor(frame, gray_, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
  }
  if (estimator_.intrinsics().imageSize != gray_.size()) {
    // Frames of a new size: the projection follows, and the last pose's region means nothing.
    bool resized = !estimator_.intrinsics().imageSize.empty() && lastTime_.has_value();
    std::string note;
    calibrationFits_ = calibrated_.Fits(gray_.size(), note);
    if (!note.empty()) engine::Log::Warning("Camera tracker: " + note);
    estimator_.SetIntrinsics(calibrated_.ScaledTo(gray_.size()));
    // With missed_ at least 1 the region search is off and a miss in this frame gives NoPose at
    // once.
    if (resized) lastRaw_.reset(), missed_ = std::max(missed_, 1);
  }
  latest_.calibrationRefused = !calibrationFits_;
  if (!calibrationFits_) {
    lastTime_ = timeSeconds;
    lastRaw_.reset();
    missed_ = 2;
    latest_.markers.clear();
    latest_.status = engine::ArTrackableStatus::NoPose;
    return latest_;
  }

  // After one missed frame the last pose still guides the estimator, but the cube may have left
  // its region, so the whole frame is searched.
  const std::optional<CubePose> previous = missed_ <= 1 ? lastRaw_ : std::nullopt;
  std::optional<cv::Rect> region;
  double markerSide = 0;
  if (previous && missed_ == 0) {
    region = estimator_.ProjectedBounds(*previous, 0.35);
    markerSide = estimator_.ProjectedMarkerSide(*previous);
  }
  latest_.markers = detector_.Detect(gray_, region, markerSide);
  PoseEstimate estimate = estimator_.Estimate(latest_.markers, previous, gray_);
  if (region && (!estimate.pose || estimate.pose->faces.size() < 2)) {
    // Little or nothing near the last pose: look everywhere before trusting a lone face.
    latest_.markers = detector_.Detect(gray_);
    estimate = estimator_.Estimate(latest_.markers, previous, gray_);
  }
  NoteMisfit(estimate.misfit);
  latest_.rejection = estimate.rejection;
  latest_.rejectedRms = estimate.rmsPixels;
  latest_.rejectedSide = estimate.sidePixels;
  latest_.jumpRefused = estimate.pose && !Plausible(*estimate.pose, timeSeconds);

  double dt = lastTime_ ? timeSeconds - *lastTime_ : 0;
  lastTime_ = timeSeconds;
  if (estimate.pose && !latest_.jumpRefused) {
    const CubePose& pose = *estimate.pose;
    // Reads missed_ before it is cleared: after a loss, the old filter state would drag the new
    // pose towards where the cube was.
    if (missed_ >= 2) filter_.Reset();
    missed_ = 0;
    // The unsmoothed pose is kept, so the next region and jump check do not inherit the filter's
    // lag.
    lastRaw_ = pose;
    lastRawTime_ = timeSeconds;
    latest_.raw = pose;
    latest_.pose = pose;
    if (settings_.smoothing) filter_.Filter(latest_.pose.rvec, latest_.pose.tvec, dt);
    latest_.status = engine::ArTrackableStatus::Tracked;
  } else if (++missed_ == 1) {
    latest_.status = engine::ArTrackableStatus::ExtendedTracked;
  } else {
    // Without lastRaw_ the next pose passes the jump check wherever it is, so a cube that really
    // jumped is refused for two frames at most.
    missed_ = 2;
    lastRaw_.reset();
    latest_.status = engine::ArTrackableStatus::NoPose;
  }
  latest_.engine = ToEnginePose(latest_.pose.rvec, latest_.pose.tvec);
  return latest_;
}

}  // namespace tracker
