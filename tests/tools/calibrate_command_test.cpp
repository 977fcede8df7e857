// `cubestory calibrate` on a folder of board views rendered through a known camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/imgcodecs.hpp>

#include "frontend/tracker/calibration_board.h"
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
  const cv::Vec3d tilts[] = {{0.3, 0, 0}, {-0.3, 0.1, 0}, {0, 0.35, 0.1}, {0.1, -0.35, -0.1},
                             {0.25, 0.25, 0.3}, {-0.2, -0.2, -0.3}};
  int n = 0;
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
  EXPECT_NEAR(read->matrix(0, 0), truth.matrix(0, 0), truth.matrix(0, 0) * 0.02);

  // The board to print, and the refusals.
  ASSERT_EQ(Cubestory("calibrate --board " + dir.Path("board.png")).status, 0);
  EXPECT_EQ(cv::imread(dir.Path("board.png"), cv::IMREAD_GRAYSCALE).size(), cv::Size(2480, 3508));
  auto none = Cubestory("calibrate");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("give --camera"), std::string::npos) << none.output;
  auto blank = Cubestory("calibrate --camera " + dir.Path("views/0.png") + "x");
  EXPECT_EQ(blank.status, 1);
  EXPECT_NE(blank.output.find("no such camera, video file or image folder"), std::string::npos) << blank.output;
}

// A video whose first second shows the board nearly still and face on, the rest turning it: the
// views come from all of it, and a video that never tilts the board is refused with the reason.
TEST(CalibrateCommandTest, PicksViewsSpreadOverTheVideoAndRefusesFaceOnOnes) {
  test_support::TempFolder dir;
  std::filesystem::create_directories(dir.path() / "video");
  std::filesystem::create_directories(dir.path() / "faceon");
  auto truth = tracker::CameraIntrinsics::FromFieldOfView({960, 540}, 70);
  truth.horizontalFieldOfViewDeg = 0;
  truth.matrix(0, 2) += 14;  // a centre off the middle, as lenses have
  truth.matrix(1, 2) -= 9;
  char name[32];
  for (int i = 0; i < 48; ++i) {
    cv::Vec3d tilt = i < 30 ? cv::Vec3d(0.02 * std::sin(i), 0.02 * std::cos(i), 0.01)
                            : cv::Vec3d(0.45 * std::sin(i * 1.7), 0.45 * std::cos(i * 1.3), 0.3 * std::sin(i));
    cv::Vec3d at(-0.09 + 0.03 * std::sin(i * 0.9), -0.12 + 0.02 * std::cos(i * 1.1), 0.40 + 0.05 * std::sin(i * 0.5));
    std::snprintf(name, sizeof name, "%03d.png", i);
    cv::imwrite(dir.Path("video/" + std::string(name)), tracker::RenderBoardView(truth, tilt, at));
    if (i < 12) cv::imwrite(dir.Path("faceon/" + std::string(name)), tracker::RenderBoardView(truth, tilt, at));
  }
  auto run = Cubestory("calibrate --camera " + dir.Path("video") + " --views 10 --out " + dir.Path("cam.yaml") + " 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the board is in 48 of 48 frames; using 10 views"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("focal length"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" %), centre"), std::string::npos) << run.output;
  std::string error;
  auto read = tracker::CameraIntrinsics::Load(dir.Path("cam.yaml"), error);
  ASSERT_TRUE(read) << error;
  EXPECT_NEAR(read->matrix(0, 0), truth.matrix(0, 0), truth.matrix(0, 0) * 0.015) << run.output;
  EXPECT_NEAR(read->matrix(0, 2), truth.matrix(0, 2), 6) << run.output;
  EXPECT_NEAR(read->matrix(1, 2), truth.matrix(1, 2), 6) << run.output;

  auto faceOn = Cubestory("calibrate --camera " + dir.Path("faceon") + " --out " + dir.Path("bad.yaml") + " 2>&1");
  EXPECT_EQ(faceOn.status, 1) << faceOn.output;
  EXPECT_NE(faceOn.output.find("the board faces the camera in every view"), std::string::npos) << faceOn.output;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("bad.yaml")));
}

// The board's video (for a browser's fake camera) calibrates to the lens it was drawn through.
TEST(CalibrateCommandTest, TheBoardsVideoCalibratesToItsLens) {
  test_support::TempFolder dir;
  auto made = Cubestory("calibrate --board-video " + dir.Path("board.y4m") + " --views 8 --video-size 480x360");
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(made.output.find("480x360, 8 places of 4 frames at 5 a second"), std::string::npos) << made.output;
  const std::string header = "YUV4MPEG2 W480 H360 F5:1 Ip A1:1 C420jpeg\n";
  EXPECT_EQ(test_support::ReadFileBytes(dir.path() / "board.y4m").substr(0, header.size()), header);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "board.y4m"), header.size() + 32 * (6 + 480 * 360 * 3 / 2));

  auto run = Cubestory("calibrate --camera " + dir.Path("board.y4m") + " --views 8 --out " + dir.Path("cam.yaml"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::string error;
  auto read = tracker::CameraIntrinsics::Load(dir.Path("cam.yaml"), error);
  ASSERT_TRUE(read) << error;
  const double focal = 240 / std::tan(30 * CV_PI / 180);
  EXPECT_NEAR(read->matrix(0, 0), focal, focal * 0.02) << run.output;

  for (const char* size : {"481x360", "480", "10x10", "480x360x2"}) {
    auto bad = Cubestory("calibrate --board-video " + dir.Path("bad.y4m") + " --video-size " + size);
    EXPECT_EQ(bad.status, 2) << size << ": " << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("bad.y4m"))) << size;
  }
}

#else

TEST(CalibrateCommandTest, SaysTheTrackerIsMissing) {
  auto run = Cubestory("calibrate --board /dev/null");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no camera tracker"), std::string::npos) << run.output;
}

#endif

}  // namespace
