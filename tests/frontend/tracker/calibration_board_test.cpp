// Calibration on views of the board rendered through a known camera.
#include "frontend/tracker/calibration_board.h"

#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace tracker {
namespace {

TEST(CalibrationBoardTest, RecoversTheFocalLengthOfARenderedCamera) {
  CameraIntrinsics truth = CameraIntrinsics::FromFieldOfView({1280, 720}, 55);
  BoardCalibrator calibrator;
  const cv::Vec3d tilts[] = {{0.3, 0, 0}, {-0.3, 0.1, 0}, {0, 0.35, 0.1}, {0.1, -0.35, -0.1},
                             {0.25, 0.25, 0.3}, {-0.2, -0.2, -0.3}, {0, 0, 0.5}, {0.4, -0.1, 0}};
  for (const auto& tilt : tilts) {
    // Centre the board a little off axis, 0.45 m away.
    cv::Vec3d tvec(-0.08 + tilt[1] * 0.05, -0.12 + tilt[0] * 0.05, 0.45);
    EXPECT_TRUE(calibrator.AddView(RenderBoardView(truth, tilt, tvec)));
  }
  // A frame without the board is not a view.
  EXPECT_FALSE(calibrator.AddView(cv::Mat(720, 1280, CV_8UC1, cv::Scalar(128))));
  double rms = 0;
  std::string error;
  auto found = calibrator.Calibrate(truth.imageSize, rms, error);
  ASSERT_TRUE(found) << error;
  EXPECT_NEAR(found->matrix(0, 0), truth.matrix(0, 0), truth.matrix(0, 0) * 0.02);
  EXPECT_NEAR(found->matrix(1, 1), truth.matrix(1, 1), truth.matrix(1, 1) * 0.02);
  EXPECT_LT(rms, 1.0);
}

TEST(CalibrationBoardTest, TooFewViewsSayHowManyAreNeeded) {
  BoardCalibrator calibrator;
  double rms = 0;
  std::string error;
  EXPECT_FALSE(calibrator.Calibrate({640, 480}, rms, error));
  EXPECT_NE(error.find("only 0 views showed the board (at least 3 needed"), std::string::npos) << error;
}

}  // namespace
}  // namespace tracker
