// `cubestory cube --video`: the rendered video of the printed cube is one the tracker reads back
// as the pose it was drawn at, through the same video reader a user's file goes through; the room
// alone never shows the cube; and played as the camera of a whole run, its turn chooses an option.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include "frontend/tracker/pose_error.h"

namespace {

const std::string kDataset = std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml";

test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args + " 2>&1");
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

TEST(CubeVideoTest, TheTrackerFindsTheCubeAtThePoseItWasDrawnAtAndSeesTheTurn) {
  test_support::TempFolder dir;
  auto made = Cubestory("cube --dataset " + kDataset + " --video " + dir.Path("turn.y4m") + " --truth " +
                        dir.Path("truth.csv") + " --seconds 6 --fps 10");
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(made.output.find("60 frames of 640x360 at 10 a second"), std::string::npos) << made.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "cube.pdf")) << "the net is written only when asked for";
  auto tracked = Cubestory("track --headless --dataset " + kDataset + " --camera " + dir.Path("turn.y4m") +
                           " --csv " + dir.Path("track.csv"));
  ASSERT_EQ(tracked.status, 0) << tracked.output;
  EXPECT_NE(tracked.output.find("60 frames, tracked in 60"), std::string::npos) << tracked.output;

  const auto truth = ReadCsv(test_support::ReadFileBytes(dir.path() / "truth.csv"));
  const auto seen = ReadCsv(test_support::ReadFileBytes(dir.path() / "track.csv"));
  ASSERT_EQ(truth.size(), 60u);
  ASSERT_EQ(seen.size(), 60u);
  std::map<std::string, int> facing;
  std::vector<double> errors;
  for (size_t i = 0; i < truth.size(); ++i) {
    const auto& t = truth[i];
    const auto& s = seen[i];
    ASSERT_EQ(t.size(), 9u);
    ASSERT_GE(s.size(), 11u);
    ++facing[t[8]];
    // Faces the truth says face the camera are among those the tracker used.
    if (t[8] != "between") {
      EXPECT_NE(s[3].find(t[8]), std::string::npos) << "frame " << i << ": " << s[3];
    }
    const double toRad = CV_PI / 180;
    cv::Vec3d drawn(std::stod(t[2]), std::stod(t[3]), std::stod(t[4]));
    cv::Vec3d found(std::stod(s[8]) * toRad, std::stod(s[9]) * toRad, std::stod(s[10]) * toRad);
    errors.push_back(tracker::RotationAngleDeg(found, drawn));
  }
  // 60 % held with its front to the camera, 20 % held turned to the face that was on the
  // picture's left, the rest on the way.
  EXPECT_EQ(facing["FlennCube.Front"] + facing["FlennCube.Right"] + facing["between"], 60);
  EXPECT_GE(facing["FlennCube.Front"], 36);
  EXPECT_GE(facing["FlennCube.Right"], 12);
  EXPECT_LT(tracker::Median(errors), 1.0);
}

TEST(CubeVideoTest, TheRoomAloneNeverShowsTheCube) {
  test_support::TempFolder dir;
  auto made = Cubestory("cube --dataset " + kDataset + " --video " + dir.Path("room.y4m") + " --truth " +
                        dir.Path("truth.csv") + " --motion none --seconds 3 --fps 10 --video-size 1280x720");
  ASSERT_EQ(made.status, 0) << made.output;
  auto tracked = Cubestory("track --headless --dataset " + kDataset + " --camera " + dir.Path("room.y4m"));
  ASSERT_EQ(tracked.status, 0) << tracked.output;
  EXPECT_NE(tracked.output.find("30 frames, tracked in 0"), std::string::npos) << tracked.output;
  for (const auto& row : ReadCsv(test_support::ReadFileBytes(dir.path() / "truth.csv")))
    EXPECT_EQ(row.back(), "none");
}

TEST(CubeVideoTest, BadRequestsSayWhatIsWrong) {
  test_support::TempFolder dir;
  const std::string video = " --dataset " + kDataset + " --video " + dir.Path("v.y4m");
  const std::vector<std::tuple<std::string, int, std::string>> table = {
      {video + " --video-size 641x360", 2, "--video-size 641x360: give the frame size as WxH, both even"},
      {video + " --video-size 640", 2, "--video-size 640:"},
      {video + " --video-size 640x360x2", 2, "--video-size 640x360x2:"},
      {" --dataset " + kDataset + " --video " + dir.Path("v.mp4"), 2, "the file must end in .y4m"},
      {" --dataset " + kDataset + " --truth " + dir.Path("t.csv"), 2, "--truth needs --video"},
      {video + " --motion spin", 2, "--motion"},
      {video + " --fps 0", 2, "--fps"},
      {video + " --fov 10", 2, "--fov 10: give degrees from 20 to 120, or default"},
      {video + " --fov wide", 2, "--fov wide:"},
      {" --dataset " + kDataset + " --video " + dir.Path("no/such/folder/v.y4m"), 1, "cannot be written"},
  };
  for (const auto& [args, status, expected] : table) {
    auto run = Cubestory("cube" + args);
    EXPECT_EQ(run.status, status) << args << "\n" << run.output;
    EXPECT_NE(run.output.find(expected), std::string::npos) << args << "\n" << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "v.y4m"));
}

// The whole app on the video as its camera: found, the garden's options open while the cube is
// held facing the camera, and the quarter turn chooses the story's left option.
TEST(CubeVideoTest, PlayedAsTheCameraTheTurnChoosesAnOption) {
  test_support::TempFolder dir;
  // The run reads the file once (headless, in step with its clock), so the cube is held facing the
  // camera past the garden's narration: the turn comes 17 s after the camera starts.
  auto made = Cubestory("cube --dataset " + kDataset + " --video " + dir.Path("turn.y4m") + " --seconds 28 --fps 6");
  ASSERT_EQ(made.status, 0) << made.output;
  test_support::WriteFileBytes(dir.path() / "play.yaml", R"(
device: {width: 960, height: 540, dpi: 180, orientation: landscapeLeft, model: "Pixel 7", platform: android}
network: {reachable: false}
prefs: {CubePagePop: "done"}
plugin: {requestPermission: granted}
stop: {seconds: 40}
events:
  - {at: 4.0, click: {object: "IntroCanvas/TitleScreen/Buttons/FullscreenButton"}}
  - {at: 4.5, click: {object: "IntroCanvas/Page_CameraAccess/Done"}}
  - {at: 6.0, click: {object: "IntroCanvas/Page_PhotoAccess/Done"}}
)");
  auto run = test_support::RunCommand("cd " + std::string(CUBESTORY_SOURCE_DIR) + " && timeout 300 " +
                                      CUBESTORY_BINARY + " play --headless --data " + dir.Path("data") +
                                      " --script " + dir.Path("play.yaml") + " --camera " + dir.Path("turn.y4m") +
                                      " 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string& out = run.output;
  const size_t found = out.find("cube found"), options = out.find("options: left \"Carry the star into the woods\"");
  const size_t chose = out.find("chose left \"Carry the star into the woods\" by turning the cube");
  ASSERT_NE(found, std::string::npos) << out;
  ASSERT_NE(options, std::string::npos) << out;
  ASSERT_NE(chose, std::string::npos) << out;
  EXPECT_LT(found, options);
  EXPECT_LT(options, chose);
  EXPECT_NE(out.find("page Woods", chose), std::string::npos) << out;
  EXPECT_GT(out.find("cube lost"), chose) << "the cube was lost before the turn:\n" << out.substr(0, chose);
}

}  // namespace
#endif
