#pragma once
// A calibration from a live camera, fed one frame at a time, with what to tell the person holding
// the board after each: the steps of `cubestory calibrate --camera N` (a view at most every half
// second, each unlike the views taken, so the board must move and tilt between them), and the
// board held nearly still for a moment before a view is taken, since a board moving in a hand (or
// a phone moving around it) blurs.
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "frontend/tracker/calibration_board.h"

namespace tracker {

class LiveCalibration {
 public:
  // What the last frame came to, for the screen.
  enum class Step {
    NoBoard,     // fewer than BoardCalibrator::kMinMarkersPerView of its markers seen
    MoveOn,      // the board where a view was already taken: move or tilt it
    HoldSteady,  // a new place: hold it there
    Taken,       // a view was taken
    OtherSize,   // a frame of another size than the first: left out
    Done,        // every view wanted is taken
  };
  struct Progress {
    Step step = Step::NoBoard;
    int views = 0, wanted = 0;
    int markers = 0;  // of the board's, in this frame
  };

  static constexpr double kSecondsBetweenViews = 0.5;
  static constexpr double kSteadySeconds = 0.25;
  static constexpr double kUnlikeDistance = 0.5;   // BoardCalibrator::Distance from every view taken
  static constexpr double kSteadyDistance = 0.15;  // ... and from where the board was when it stopped

  explicit LiveCalibration(int wanted = 15) : wanted_(wanted) {}

  // `gray` (8-bit, one channel) taken at `seconds` on a steady clock.
  Progress Offer(const cv::Mat& gray, double seconds);
  bool done() const { return calibrator_.views() >= wanted_; }
  cv::Size frameSize() const { return size_; }
  int framesLeftOut() const { return otherSize_; }
  // The fit over the views taken (BoardCalibrator::Calibrate, with its refusals).
  std::optional<CameraIntrinsics> Finish(CalibrationReport& report, std::string& error) const;

 private:
  BoardCalibrator calibrator_;
  int wanted_;
  cv::Size size_;
  int frames_ = 0, otherSize_ = 0;
  std::optional<BoardView> still_;  // where the board came to rest, and since when
  double stillSince_ = 0;
  std::optional<double> lastTaken_;
};

}  // namespace tracker
