// A live calibration fed frame by frame: a view is taken only once the board has been held still
// in a new place, each view asks for the board to move on, and the views taken recover the lens.
#include "frontend/tracker/live_calibration.h"

#include <gtest/gtest.h>

namespace tracker {
namespace {

using Step = LiveCalibration::Step;

TEST(LiveCalibrationTest, ViewsAreTakenWhenTheBoardRestsInNewPlacesAndRecoverTheLens) {
  const CameraIntrinsics truth = CameraIntrinsics::FromFieldOfView({640, 480}, 58);
  const cv::Vec3d tilts[] = {{0.3, 0, 0}, {-0.3, 0.1, 0}, {0, 0.35, 0.1}, {0.1, -0.35, -0.1},
                             {0.25, 0.25, 0.3}, {-0.2, -0.2, -0.3}, {0, 0, 0.5}, {0.4, -0.1, 0}};
  LiveCalibration live(int(std::size(tilts)));
  const cv::Mat empty(480, 640, CV_8UC1, cv::Scalar(128));
  EXPECT_EQ(live.Offer(empty, 0).step, Step::NoBoard);
  double t = 1;
  for (size_t i = 0; i < std::size(tilts); ++i) {
    SCOPED_TRACE("view " + std::to_string(i + 1));
    const cv::Vec3d& tilt = tilts[i];
    const cv::Mat frame = RenderBoardView(truth, tilt, {-0.087 + tilt[1] * 0.05, -0.123 + tilt[0] * 0.05, 0.4});
    // Held still: waited on for a quarter of a second, then taken once.
    std::vector<Step> steps;
    for (int k = 0; k < 4; ++k, t += 0.1) steps.push_back(live.Offer(frame, t).step);
    EXPECT_EQ(steps, (std::vector<Step>{Step::HoldSteady, Step::HoldSteady, Step::HoldSteady, Step::Taken}));
    EXPECT_EQ(live.Offer(frame, t).views, int(i + 1));
    // Held on where a view was taken: move on.
    if (i + 1 < std::size(tilts)) {
      EXPECT_EQ(live.Offer(frame, t += 0.1).step, Step::MoveOn);
    }
    t += 0.5;
  }
  EXPECT_TRUE(live.done());
  EXPECT_EQ(live.Offer(empty, t).step, Step::Done);
  CalibrationReport report;
  std::string error;
  auto found = live.Finish(report, error);
  ASSERT_TRUE(found) << error;
  EXPECT_NEAR(found->matrix(0, 0), truth.matrix(0, 0), truth.matrix(0, 0) * 0.02);
  EXPECT_NEAR(found->matrix(1, 1), truth.matrix(1, 1), truth.matrix(1, 1) * 0.02);
  EXPECT_LT(report.rmsPixels, 1.0);
}

TEST(LiveCalibrationTest, AMovingBoardAndFramesOfAnotherSizeAreNotViews) {
  const CameraIntrinsics truth = CameraIntrinsics::FromFieldOfView({640, 480}, 58);
  LiveCalibration live(3);
  // The board swept across the frame: never still for long enough.
  for (int k = 0; k < 12; ++k) {
    const cv::Mat frame = RenderBoardView(truth, {0.3, 0.02 * k, 0}, {-0.14 + 0.01 * k, -0.123, 0.5});
    EXPECT_EQ(live.Offer(frame, k * 0.1).step, Step::HoldSteady) << k;
  }
  EXPECT_EQ(live.Offer(cv::Mat(360, 640, CV_8UC1, cv::Scalar(128)), 2).step, Step::OtherSize);
  EXPECT_EQ(live.framesLeftOut(), 1);
  CalibrationReport report;
  std::string error;
  EXPECT_FALSE(live.Finish(report, error));
  EXPECT_NE(error.find("only 0 views"), std::string::npos) << error;
}

}  // namespace
}  // namespace tracker
