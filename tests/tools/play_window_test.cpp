// The play command's window path as users run it: real processes, real PNG files.
#include "tools/play_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/assets/texture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

test_support::CommandResult Play(const std::string& env, const std::string& args) {
  return test_support::RunCommand("cd " + std::string(CUBESTORY_SOURCE_DIR) + " && env " + env + " " +
                                  CUBESTORY_BINARY + " play " + args + " 2>&1");
}

std::shared_ptr<engine::Texture2D> ReadPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::DecodeImage(bytes).asset;
}

// No display at all: SDL is left to find one and finds only its stand-ins. The leak checker's
// tracer crashes on the GL driver's thread state in a process started from here (the same run by
// hand checks clean, and the renderer's own tests run under it), so these processes go without it.
const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0";

TEST(PlayWindowTest, ScreenshotOfTheBundledStoryNeedsNoDisplay) {
  test_support::TempFolder tmp;
  struct Case {
    std::string device;
    int width, height;
  } cases[] = {{"", 1920, 1080}, {"--device 480x640", 480, 640}};
  for (const Case& c : cases) {
    auto shot = tmp.path() / ("shot" + std::to_string(c.width) + ".png");
    auto r = Play(kNoDisplay, "--frames 30 --data " + (tmp.path() / "data").string() + " " + c.device +
                                  " --screenshot " + shot.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("playing headless"), std::string::npos) << r.output;
    auto image = ReadPng(shot);
    ASSERT_TRUE(image) << shot;
    EXPECT_EQ(image->width(), c.width);
    EXPECT_EQ(image->height(), c.height);
    // The start page's picture takes a good part of the screen, not the black background.
    int drawn = 0;
    for (int y = 0; y < c.height; y += 4)
      for (int x = 0; x < c.width; x += 4) {
        engine::Color32 p = image->GetPixel(x, y);
        drawn += std::max({p.r, p.g, p.b}) > 40;
      }
    EXPECT_GT(drawn, c.width * c.height / 16 / 4) << c.device;
  }
}

TEST(PlayWindowTest, WithoutADisplayPlayRunsHeadlessAndSaysSo) {
  test_support::TempFolder tmp;
  auto r = Play(kNoDisplay, "--frames 3 --data " + tmp.path().string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("playing headless"), std::string::npos) << r.output;
}

TEST(PlayWindowTest, BadWindowOptionsAreUsageErrors) {
  test_support::TempFolder tmp;
  for (const std::string& args : {std::string("--device 0x100"), std::string("--device watch"),
                                  std::string("--device 100x"), "--headless --screenshot " + tmp.path().string() + "/a.png"}) {
    auto r = Play(kNoDisplay, "--frames 1 --data " + tmp.path().string() + " " + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
  }
  auto r = Play(kNoDisplay, "--frames 1 --data " + tmp.path().string() + " --screenshot /no/such/folder/a.png");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("/no/such/folder/a.png"), std::string::npos) << r.output;
}

}  // namespace
