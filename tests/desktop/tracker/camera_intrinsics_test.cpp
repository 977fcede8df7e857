// The camera's projection at the size frames really come in: a field of view keeps its angle and
// square pixels at any shape, a calibration scales with the frames of its own shape.
#include "desktop/tracker/camera_intrinsics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tracker {
namespace {

TEST(CameraIntrinsicsTest, AFieldOfViewFitsFramesOfAnyShape) {
  const CameraIntrinsics made = CameraIntrinsics::FromFieldOfView({1280, 720});
  for (cv::Size size : {cv::Size(640, 480), cv::Size(1920, 1080), cv::Size(480, 640), cv::Size(1280, 720)}) {
    CameraIntrinsics c = made.ScaledTo(size);
    double f = size.width / 2.0 / std::tan(kDefaultFieldOfViewDeg * CV_PI / 360);
    EXPECT_EQ(c.imageSize, size);
    EXPECT_NEAR(c.matrix(0, 0), f, 1e-9) << size;
    EXPECT_NEAR(c.matrix(1, 1), f, 1e-9) << size << ": pixels stay square";
    EXPECT_NEAR(c.matrix(0, 2), size.width / 2.0, 1e-9) << size;
    EXPECT_NEAR(c.matrix(1, 2), size.height / 2.0, 1e-9) << size;
  }
}

TEST(CameraIntrinsicsTest, ACalibrationScalesWithItsFrames) {
  CameraIntrinsics calibrated;
  calibrated.imageSize = {1280, 720};
  calibrated.matrix = cv::Matx33d(1000, 0, 650, 0, 1004, 350, 0, 0, 1);
  CameraIntrinsics half = calibrated.ScaledTo({640, 360});
  EXPECT_DOUBLE_EQ(half.matrix(0, 0), 500);
  EXPECT_DOUBLE_EQ(half.matrix(1, 1), 502);
  EXPECT_DOUBLE_EQ(half.matrix(0, 2), 325);
  EXPECT_DOUBLE_EQ(half.matrix(1, 2), 175);
}

}  // namespace
}  // namespace tracker
