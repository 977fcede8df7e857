// `cubestory calibrate` on a folder of board views rendered through a known camera.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/imgcodecs.hpp>

#include "desktop/tracker/calibration_board.h"
#endif

namespace {

// Drives the built command from outside and judges it by exit status, printed text and the files
// it leaves behind. With CUBESTORY_CAMERA_TRACKER defined, the test renders views through known
// intrinsics, calibrates from them and loads the result with the tracker's own reader, so the
// writer and the reader are checked against each other. Without it, the one test left expects a
// refusal with status 1.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

#ifdef CUBESTORY_CAMERA_TRACKER

TEST(CalibrateCommandTest, WritesTheFileTheTrackerReads) {
  test_support::TempFolder dir;
  std::filesystem::create_directories(dir.path() / "views");
  auto truth = tracker::CameraIntrinsics::FromFieldOfView({960, 540}, 65);
  // Six different tilts, matching --views 6 below. Views from differing angles are what lets a
  // calibration tell focal length from distance.
  const cv::Vec3d tilts[] = {{0.3, 0, 0}, {-0.3, 0.1, 0}, {0, 0.35, 0.1}, {0.1, -0.35, -0.1},
                             {0.25, 0.25, 0.3}, {-0.2, -0.2, -0.3}};
  int n = 0;
  // The board shifts a little with its tilt: {-0.3, 0.1, 0} puts it at x = -0.08 + 0.005 = -0.075
  // and y = -0.12 - 0.015 = -0.135.
  for (const auto& tilt : tilts)
    cv::imwrite(dir.Path("views/" + std::to_string(n++) + ".png"),
                tracker::RenderBoardView(truth, tilt, {-0.08 + tilt[1] * 0.05, -0.12 + tilt[0] * 0.05, 0.42}));
  auto run = Cubestory("calibrate --camera " + dir.Path("views") + " --views 6 --out " + dir.Path("cam.yaml"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("view 6 of 6"), std::string::npos) << run.output;
  std::string error;
  auto read = tracker::CameraIntrinsics::Load(dir.Path("cam.yaml"), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->imageSize, cv::Size(960, 540));
  // The focal length is estimated from pixels, so it is held to 2 percent of the true one, not to
  // equality.
  EXPECT_NEAR(read->matrix(0, 0), truth.matrix(0, 0), truth.matrix(0, 0) * 0.02);

  // The board to print, and the refusals.
  ASSERT_EQ(Cubestory("calibrate --board " + dir.Path("board.png")).status, 0);
  EXPECT_EQ(cv::imread(dir.Path("board.png"), cv::IMREAD_GRAYSCALE).size(), cv::Size(2480, 3508));
  auto none = Cubestory("calibrate");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("give --camera"), std::string::npos) << none.output;
  // The added x makes a path that does not exist, 0.pngx. That is status 1, while a missing
  // argument above is status 2.
  auto blank = Cubestory("calibrate --camera " + dir.Path("views/0.png") + "x");
  EXPECT_EQ(blank.status, 1);
  EXPECT_NE(blank.output.find("no such camera, video file or image folder"), std::string::npos) << blank.output;
}

#else

TEST(CalibrateCommandTest, SaysTheTrackerIsMissing) {
  auto run = Cubestory("calibrate --board /dev/null");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no camera tracker"), std::string::npos) << run.output;
}

#endif

}  // namespace
