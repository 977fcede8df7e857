/*
 * Gathers board views from a live camera and fits the camera to them. Offer puts each frame
 * through a chain of checks and takes a view only when all pass. Finish hands the collected views
 * to the calibrator, with the frame size that the first offered frame fixed.
 */
#include "frontend/tracker/live_calibration.h"

namespace tracker {

LiveCalibration::Progress LiveCalibration::Offer(const cv::Mat& gray, double seconds) {
  Progress p;
  p.wanted = wanted_;
  p.views = calibrator_.views();
  if (done()) {
    p.step = Step::Done;
    return p;
  }
  if (size_.empty()) size_ = gray.size();
  if (gray.size() != size_) {
    ++otherSize_;
    p.step = Step::OtherSize;
    return p;
  }
  auto view = BoardCalibrator::ReadView(gray, frames_++);
  if (!view) {
    still_.reset();
    p.step = Step::NoBoard;
    return p;
  }
  p.markers = int(view->ids.size());
  for (const BoardView& taken : calibrator_.viewList())
    if (BoardCalibrator::Distance(*view, taken) < kUnlikeDistance) {
      still_.reset();
      p.step = Step::MoveOn;
      return p;
    }
  // The reference stays where the board came to rest instead of following it, so a slow drift adds
  // up until it reaches kSteadyDistance and restarts the wait.
  if (!still_ || BoardCalibrator::Distance(*view, *still_) >= kSteadyDistance) {
    still_ = *view;
    stillSince_ = seconds;
    p.step = Step::HoldSteady;
    return p;
  }
  if (seconds - stillSince_ < kSteadySeconds || (lastTaken_ && seconds - *lastTaken_ < kSecondsBetweenViews)) {
    p.step = Step::HoldSteady;
    return p;
  }
  calibrator_.AddView(std::move(*view));
  lastTaken_ = seconds;
  still_.reset();
  p.views = calibrator_.views();
  p.step = Step::Taken;
  return p;
}

std::optional<CameraIntrinsics> LiveCalibration::Finish(CalibrationReport& report, std::string& error) const {
  if (size_.empty()) {
    error = "no frame came from the camera";
    return std::nullopt;
  }
  return calibrator_.Calibrate(size_, report, error);
}

}  // namespace tracker
