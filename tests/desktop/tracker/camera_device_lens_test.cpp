// A camera device used without a calibration file: known by its name, solved with the
// calibration kept for that name, else the default lens for its frames' shape.
#include "desktop/tracker/camera_device_lens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace tracker {
namespace {

TEST(CameraDeviceLensTest, ADeviceIsKnownByTheNameItGivesItself) {
  test_support::TempFolder sysfs;
  std::filesystem::create_directories(sysfs.path() / "video0");
  test_support::WriteFileBytes(sysfs.path() / "video0" / "name", "Integrated Camera: Integrated C\n");
  EXPECT_EQ(VideoDeviceName(0, sysfs.Path()), "Integrated Camera: Integrated C");
  EXPECT_EQ(VideoDeviceName(2, sysfs.Path()), "video device 2");
  for (const char* spec : {"0", "12", "999"}) EXPECT_TRUE(IsCameraDeviceNumber(spec)) << spec;
  for (const char* spec : {"", "1234", "0.mp4", "-1", "frames/"}) EXPECT_FALSE(IsCameraDeviceNumber(spec)) << spec;
}

TEST(CameraDeviceLensTest, TheKeptCalibrationServesItsShapeAndTheDefaultLensTheOthers) {
  test_support::TempFolder data;
  // Nothing kept: the default lens, laid out afresh for each frame size.
  CameraDeviceLens none = LensForCameraDevice("USB Camera", data.Path());
  EXPECT_EQ(none.warning, "");
  EXPECT_NE(none.note.find("no calibration kept"), std::string::npos) << none.note;
  std::string note;
  EXPECT_TRUE(none.intrinsics.Fits({640, 480}, note));
  EXPECT_EQ(note, "");
  EXPECT_EQ(none.intrinsics.ScaledTo({640, 480}).matrix, CameraIntrinsics::DefaultLens({640, 480}).matrix);
  EXPECT_NEAR(none.intrinsics.ScaledTo({640, 480}).matrix(0, 0), 320 / std::tan(33 * CV_PI / 180), 1e-9);

  CameraIntrinsics calibrated;
  calibrated.imageSize = {1280, 720};
  calibrated.matrix = cv::Matx33d(1005, 0, 642, 0, 1003, 357, 0, 0, 1);
  calibrated.distortion = (cv::Mat_<double>(1, 5) << 0.07, -0.2, 0.001, 0, 0.1);
  ASSERT_TRUE(CalibrationStore(data.Path()).Save(calibrated.ToCalibration("USB Camera", 0.4)));
  CameraDeviceLens kept = LensForCameraDevice("USB Camera", data.Path());
  EXPECT_EQ(kept.warning, "");
  EXPECT_NE(kept.note.find("its calibration kept in"), std::string::npos) << kept.note;
  EXPECT_EQ(kept.intrinsics.matrix, calibrated.matrix);
  EXPECT_EQ(cv::norm(kept.intrinsics.distortion, calibrated.distortion), 0);
  // Its own shape is scaled; another shape gets the default lens with a note, not a refusal.
  EXPECT_TRUE(kept.intrinsics.Fits({640, 360}, note));
  EXPECT_DOUBLE_EQ(kept.intrinsics.ScaledTo({640, 360}).matrix(0, 0), 502.5);
  EXPECT_TRUE(kept.intrinsics.Fits({640, 480}, note));
  EXPECT_NE(note.find("the default lens for 640x480 frames is used instead"), std::string::npos) << note;
  EXPECT_EQ(kept.intrinsics.ScaledTo({640, 480}).matrix, CameraIntrinsics::DefaultLens({640, 480}).matrix);
  // Another device's name has none.
  EXPECT_TRUE(LensForCameraDevice("Other Camera", data.Path()).intrinsics.defaultLens);

  // A kept file that cannot be read: the default lens, with a warning naming the file.
  test_support::WriteFileBytes(data.path() / CalibrationFilePath("USB Camera"), "{\"camera\": ");
  CameraDeviceLens broken = LensForCameraDevice("USB Camera", data.Path());
  EXPECT_TRUE(broken.intrinsics.defaultLens);
  EXPECT_NE(broken.warning.find(CalibrationFilePath("USB Camera")), std::string::npos) << broken.warning;
}

}  // namespace
}  // namespace tracker
