// `cubestory track` as users run it: a folder of rendered frames read headless, one CSV line per
// frame, and the calibration files it must refuse or adapt.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>

#include "frontend/tracker/cube_renderer.h"

namespace {

// Drives the built binary as a user would and checks its exit status, printed text and CSV. The
// fixture renders ten frames into a temporary folder, fresh for each of its tests, and the tests
// hand that folder to the command as its camera. The shell line changes to the source folder first
// and folds stderr into stdout, so warnings, refusals and the closing summary can be searched in
// one string. These tests are built only when the camera tracker is.
test_support::CommandResult Track(const std::string& args) {
  return test_support::RunCommand("cd " + std::string(CUBESTORY_SOURCE_DIR) + " && " + CUBESTORY_BINARY +
                                  " track --headless " + args + " 2>&1");
}

// A file that cannot be opened gives an empty vector, so a missing CSV fails the line count
// instead of crashing the test.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TrackCommandTest : public ::testing::Test {
 protected:
  // Frames 0-5 show the cube 0.4 m away, 6-9 an empty room; the last two at another size.
  void SetUp() override {
    std::string error;
    auto model = tracker::LoadCubeModel(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml",
                                        tracker::kDefaultEdgeMetres, error);
    // A fatal failure in SetUp also keeps the test body from running, so no test goes on without
    // frames.
    ASSERT_TRUE(model) << error;
    std::filesystem::create_directories(dir.path() / "frames");
    for (int i = 0; i < 10; ++i) {
      // The size changes at frame 8, not 6, so frames 6 and 7 are empty rooms at the old size:
      // losing the cube is tested apart from the resize. The intrinsics follow the size, hence a
      // renderer for each frame.
      cv::Size size = i < 8 ? cv::Size(640, 360) : cv::Size(1280, 720);
      tracker::CubeRenderer renderer(*model, tracker::CameraIntrinsics::FromFieldOfView(size));
      // The cube turns by 0.02 rad a frame, from 0.60 in frame 0 to 0.70 in frame 5, while its
      // distance stays at the 0.4 m that the z_m column is checked against.
      cv::Vec3d rvec(0.4, 0.6 + 0.02 * i, 0.1), tvec(0.02, 0.01, 0.4);
      char name[32];
      // The zero-padded number makes the order by name the same as the order by frame.
      std::snprintf(name, sizeof name, "frame%02d.png", i);
      cv::imwrite((dir.path() / "frames" / name).string(),
                  renderer.Render(i < 6 ? std::optional(std::pair{rvec, tvec}) : std::nullopt));
    }
  }
  test_support::TempFolder dir;
};

TEST_F(TrackCommandTest, EachFrameGivesALineWithFacesPoseErrorAndStatus) {
  auto result = Track("--camera " + dir.Path("frames") + " --csv " + dir.Path("out.csv") + " --screenshot " +
                      dir.Path("last.png"));
  ASSERT_EQ(result.status, 0) << result.output;
  auto lines = Lines(dir.Path("out.csv"));
  // One header and ten frames, so frame i is on line i + 1.
  ASSERT_EQ(lines.size(), 11u) << result.output;
  EXPECT_EQ(lines[0], "frame,seconds,status,faces,markers,x_m,y_m,z_m,rx_deg,ry_deg,rz_deg,reprojection_px,note");
  for (int i = 0; i < 6; ++i) {
    std::vector<std::string> cells;
    std::stringstream row(lines[size_t(i + 1)]);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    // The note comes last and may be empty. getline gives no cell after a final comma, so such a
    // row splits into 12 cells, not 13, and index 11 is still the reprojection error.
    ASSERT_GE(cells.size(), 12u) << lines[size_t(i + 1)];
    EXPECT_EQ(cells[2], "tracked") << lines[size_t(i + 1)];
    EXPECT_NE(cells[3].find("FlennCube."), std::string::npos) << lines[size_t(i + 1)];
    EXPECT_NEAR(std::stod(cells[7]), 0.4, 0.01) << lines[size_t(i + 1)];
    EXPECT_LT(std::stod(cells[11]), 2.0) << lines[size_t(i + 1)];
  }
  EXPECT_NE(lines[7].find(",held,"), std::string::npos) << lines[7];
  EXPECT_NE(lines[8].find(",lost,"), std::string::npos) << lines[8];
  EXPECT_NE(result.output.find("frame 8: the frames change size from 640x360 to 1280x720"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("10 frames, tracked in 6"), std::string::npos) << result.output;
  // imread returns an empty image for a missing or undecodable file instead of throwing.
  EXPECT_FALSE(cv::imread(dir.Path("last.png")).empty());
}

TEST_F(TrackCommandTest, CalibrationsForOtherFramesAreScaledOrRefusedAndNonsenseIsRefused) {
  auto write = [&](const std::string& name, int w, int h, double f, double cx, double cy, double k1) {
    std::ofstream(dir.Path(name)) << "%YAML:1.0\n---\nimage_width: " << w << "\nimage_height: " << h
                                  << "\ncamera_matrix: !!opencv-matrix\n   rows: 3\n   cols: 3\n   dt: d\n   data: [ "
                                  << f << ", 0., " << cx << ", 0., " << f << ", " << cy
                                  << ", 0., 0., 1. ]\ndistortion_coefficients: !!opencv-matrix\n   rows: 1\n   cols: 5\n"
                                  << "   dt: d\n   data: [ " << k1 << ", 0., 0., 0., 0. ]\n";
  };
  // Half the width over the tangent of half the angle: 640 / tan 30° is about 1108.5 px.
  const double f = 640 / std::tan(CV_PI / 6);  // the renderer's 60° lens at 1280 × 720
  // Same 16:9 shape as the 640x360 frames, so halving it fits: the focal length becomes about
  // 554.3 px and the centre 320, 180.
  write("scaled.yaml", 1280, 720, f, 640, 360, 0);
  // A 4:3 calibration cannot be scaled evenly to 16:9 frames, whatever its focal length.
  write("other-shape.yaml", 640, 480, 554, 320, 240, 0);
  write("centre-outside.yaml", 1280, 720, f, 5000, 360, 0);
  write("wild-lens.yaml", 1280, 720, f, 640, 360, 1e6);

  auto scaled = Track("--camera " + dir.Path("frames") + " --calibration " + dir.Path("scaled.yaml"));
  EXPECT_EQ(scaled.status, 0) << scaled.output;
  EXPECT_NE(scaled.output.find("the calibration for 1280x720 frames is scaled to 640x360"), std::string::npos)
      << scaled.output;
  // Tracking all six cube frames shows that the scaled numbers are usable, not just that the
  // message was printed.
  EXPECT_NE(scaled.output.find("tracked in 6"), std::string::npos) << scaled.output;

  auto other = Track("--camera " + dir.Path("frames") + " --calibration " + dir.Path("other-shape.yaml"));
  EXPECT_NE(other.output.find("the calibration is for 640x480 frames and these are 640x360"), std::string::npos)
      << other.output;
  EXPECT_NE(other.output.find("tracked in 0"), std::string::npos) << other.output;

  struct Case { const char* file; const char* message; };
  // Both files are well-formed YAML with the right frame size, so what gets them refused is the
  // one value that is out of range.
  for (const Case& c : {Case{"centre-outside.yaml", "camera_matrix does not describe a camera"},
                        Case{"wild-lens.yaml", "distortion_coefficients hold a value no lens has"}}) {
    auto bad = Track("--camera " + dir.Path("frames") + " --calibration " + dir.Path(c.file));
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
  }
}

// Needs no rendered frames, so it stands outside the fixture; the bare number makes the camera a
// device, which headless mode turns down with status 2.
TEST(TrackCommandUsageTest, HeadlessNeedsAFileAndSaysWhy) {
  auto result = test_support::RunCommand("cd " + std::string(CUBESTORY_SOURCE_DIR) + " && " + CUBESTORY_BINARY +
                                         " track --headless --camera 0 2>&1");
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_NE(result.output.find("a camera device needs the window"), std::string::npos) << result.output;
}

}  // namespace
#endif
