// `cubestory play --headless --camera FOLDER`: a scripted run whose tracker reads rendered frames in
// step with the run's clock, so the same frames give the same story on every run.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/imgcodecs.hpp>

#include "frontend/tracker/cube_renderer.h"

namespace {

// Renders a turning cube to numbered PNG files, then plays the story over that folder twice in
// separate processes. Each run must exit with 0, report the cube in its output and log both the
// first tracked frame and the loss after the last picture. The outputs of both runs are kept and
// compared at the end.
TEST(PlayHeadlessCameraTest, TheCubeInTheFramesIsFoundAndLostWhenTheyEnd) {
  test_support::TempFolder dir;
  std::string error;
  auto model = tracker::LoadCubeModel(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml",
                                      tracker::kDefaultEdgeMetres, error);
  ASSERT_TRUE(model) << error;
  std::filesystem::create_directories(dir.path() / "frames");
  tracker::CubeRenderer renderer(*model, tracker::CameraIntrinsics::FromFieldOfView({640, 360}));
  for (int i = 0; i < 45; ++i) {
    char name[32];
    // Zero padding makes name order match number order: 002.png sorts before 010.png, while 2.png
    // would sort after 10.png.
    std::snprintf(name, sizeof name, "%03d.png", i);
    // Only the second rotation component changes, from 0.5 to 0.94 over the 45 pictures; the
    // position stays fixed.
    cv::imwrite((dir.path() / "frames" / name).string(),
                renderer.Render(std::pair{cv::Vec3d(0.4, 0.5 + 0.01 * i, 0.1), cv::Vec3d(0.0, 0.0, 0.4)}));
  }
  std::vector<std::string> outputs;
  for (int run = 0; run < 2; ++run) {
    // A hung run is ended by `timeout` with a non-zero status, which the status check below
    // catches.
    auto result = test_support::RunCommand("cd " + std::string(CUBESTORY_SOURCE_DIR) + " && timeout 300 " +
                                           CUBESTORY_BINARY + " play --headless --auto --frames 900 --camera " +
                                           dir.Path("frames") + " --log " + dir.Path("run.log") + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("cube found"), std::string::npos) << result.output;
    // Both runs are given the same log path, so the log is read before the next run starts.
    std::string log = test_support::ReadFileBytes(dir.path() / "run.log");
    EXPECT_NE(log.find("Camera tracker: frame 1: tracked (FlennCube."), std::string::npos) << log;
    EXPECT_NE(log.find("Camera tracker: the frames have ended after 45; the cube is lost"), std::string::npos) << log;
    outputs.push_back(result.output);
  }
  EXPECT_EQ(outputs[0], outputs[1]) << "the frames are read in step with the run's clock";
}

}  // namespace
#endif
