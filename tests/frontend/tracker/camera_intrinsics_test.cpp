// The camera's projection at the size frames really come in: a field of view keeps its angle and
// square pixels at any shape, a calibration scales with the frames of its own shape.
#include "frontend/tracker/camera_intrinsics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/temp_folder.h"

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

// Calibration files whose numbers no camera has are refused with what is wrong; a file as
// calibration writes it (a little skew noise included) is read.
TEST(CameraIntrinsicsTest, NonsenseCalibrationValuesAreRefused) {
  test_support::TempFolder dir;
  struct Case { const char* name; double fx, fy, cx, cy, skew, k1; const char* message; };
  const Case cases[] = {
      {"fine", 1000, 1002, 640, 360, 1e-9, -0.1, nullptr},
      {"centre-outside", 1000, 1000, 2000, 360, 0, 0, "camera_matrix does not describe a camera"},
      {"stretched", 1000, 3000, 640, 360, 0, 0, "camera_matrix does not describe a camera"},
      {"pinprick", 20, 20, 640, 360, 0, 0, "camera_matrix does not describe a camera"},
      {"skewed", 1000, 1000, 640, 360, 300, 0, "camera_matrix does not describe a camera"},
      {"wild-lens", 1000, 1000, 640, 360, 0, 5e3, "distortion_coefficients hold a value no lens has"},
  };
  for (const Case& c : cases) {
    std::string path = dir.Path(std::string(c.name) + ".yaml");
    std::ofstream(path) << "%YAML:1.0\n---\nimage_width: 1280\nimage_height: 720\n"
                        << "camera_matrix: !!opencv-matrix\n   rows: 3\n   cols: 3\n   dt: d\n   data: [ " << c.fx
                        << ", " << c.skew << ", " << c.cx << ", 0., " << c.fy << ", " << c.cy << ", 0., 0., 1. ]\n"
                        << "distortion_coefficients: !!opencv-matrix\n   rows: 1\n   cols: 5\n   dt: d\n   data: [ "
                        << c.k1 << ", 0., 0., 0., 0. ]\n";
    std::string error;
    auto loaded = CameraIntrinsics::Load(path, error);
    if (!c.message) {
      EXPECT_TRUE(loaded) << c.name << ": " << error;
      continue;
    }
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": the message names the file";
  }
}

// Frames of the calibration's shape are served scaled, with a note; another shape is refused.
TEST(CameraIntrinsicsTest, ACalibrationFitsFramesOfItsShapeOnly) {
  CameraIntrinsics calibrated;
  calibrated.imageSize = {1280, 720};
  calibrated.matrix = cv::Matx33d(1000, 0, 640, 0, 1000, 360, 0, 0, 1);
  std::string note;
  EXPECT_TRUE(calibrated.Fits({1280, 720}, note));
  EXPECT_EQ(note, "");
  EXPECT_TRUE(calibrated.Fits({640, 360}, note));
  EXPECT_EQ(note, "the calibration for 1280x720 frames is scaled to 640x360");
  EXPECT_FALSE(calibrated.Fits({640, 480}, note));
  EXPECT_NE(note.find("calibrate the camera at 640x480"), std::string::npos) << note;
  EXPECT_TRUE(CameraIntrinsics::FromFieldOfView({1280, 720}).Fits({640, 480}, note));
}

}  // namespace
}  // namespace tracker
