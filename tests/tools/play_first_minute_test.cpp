// `cubestory play` as a newcomer first runs it, a real process: without a display it plays the
// story on its own, and its exit status tells whether the run went as it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/texture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kBinary = CUBESTORY_BINARY;
const std::string kSource = CUBESTORY_SOURCE_DIR;

// No display at all: neither X nor Wayland, and SDL left to find one. The leak checker's tracer
// crashes on the GL driver's thread state in a process started from here (see
// play_window_test.cpp), so a run that renders goes without it.
std::string WithoutDisplay(const std::string& args, bool renders = false) {
  return std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
         (renders ? "ASAN_OPTIONS=detect_leaks=0 " : "") + kBinary + " " + args;
}

TEST(PlayFirstMinuteTest, WithoutADisplayOrAScriptTheStoryPlaysItselfToTheEnd) {
  test_support::TempFolder dir;
  auto r = test_support::RunCommand("cd " + kSource + " && " + WithoutDisplay("play --data " + dir.Path("data")));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("playing headless"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the run plays itself as a player who says yes to everything (--auto)"), std::string::npos);
  EXPECT_NE(r.output.find("screen: You need a story cube \u2014 [I have a cube] [Get a cube]"), std::string::npos);
  EXPECT_NE(r.output.find("page Garden (narration"), std::string::npos);
  EXPECT_NE(r.output.find("the end: page "), std::string::npos) << r.output;
  // With a script the script plays: the run is the script's, not --auto's.
  test_support::WriteFileBytes(dir.path() / "run.yaml", "stop: {seconds: 2}\n");
  auto scripted = test_support::RunCommand("cd " + kSource + " && " +
                                           WithoutDisplay("play --data " + dir.Path("data2") + " --script " + dir.Path("run.yaml")));
  EXPECT_EQ(scripted.status, 0) << scripted.output;
  EXPECT_EQ(scripted.output.find("--auto"), std::string::npos) << scripted.output;
}

// A run that logged an error exits 1 and says how many and the first; warnings alone do not.
TEST(PlayFirstMinuteTest, ARunThatLoggedErrorsExitsNonZero) {
  test_support::TempFolder dir;
  test_support::WriteFileBytes(dir.path() / "app.yaml", "scenes: [scenes/main.yaml]\n");
  std::filesystem::create_directories(dir.path() / "scenes");
  // A start page without the cube display it needs: two error lines, and the run goes on.
  test_support::WriteFileBytes(dir.path() / "scenes/main.yaml",
                               "objects:\n  - {name: Page, components: [{type: Page, start: true}]}\n");
  test_support::WriteFileBytes(dir.path() / "warn.yaml",
                               "stop: {seconds: 1}\nevents: [{at: 0.5, click: {object: Nowhere}}]\n");
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--content " + dir.Path() + " --frames 30", 1,
       "cubestory play: the run logged 2 error line(s); the first, in frame 3: Loading resource failed: no object "
       "tree resource 'Cube'"},
      {"--content " + kSource + "/tests/fixtures/explore --script " + dir.Path("warn.yaml"), 0,
       "warning: Script: " + dir.Path("warn.yaml") + ":2: no active button 'Nowhere' to click"},
      // --auto into a page that is no ending: the story's fault, so an error.
      {"--content " + kSource + "/tests/fixtures/explore --auto random --seed 1", 1,
       "error: --auto: the story stops at the page 'D'"},
      {"--content " + kSource + "/tests/fixtures/explore --auto sometimes", 2, "--auto takes 'random' or nothing"},
  };
  for (const Case& c : cases) {
    test_support::TempFolder data;
    auto r = test_support::RunCommand(kBinary + " play --headless --data " + data.Path() + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

// A preview renders offscreen too: the page asked, in the view asked, drawn (not the dark
// fader the skipped splash left up), with no display. The headset view shows once the headset
// library is ready, three seconds in.
TEST(PlayFirstMinuteTest, APreviewTakesAScreenshotWithoutADisplay) {
  test_support::TempFolder dir;
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--page Owl --view headset", "page Owl (narration"},
      {"--page Owl --mode 2d", "page Owl (narration"},
  };
  for (const Case& c : cases) {
    const std::string shot = dir.Path("shot.png");
    auto r = test_support::RunCommand(WithoutDisplay("play --content " + kSource + "/content --data " + dir.Path("data") +
                                                     " --frames 240 --screenshot " + shot + " " + c.args,
                                                     true));
    ASSERT_EQ(r.status, 0) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    const std::string png = test_support::ReadFileBytes(shot);
    auto image = engine::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(image.ok()) << c.args << ": " << image.error;
    // The page's night sky and art, not a black picture: a good part of it is lit.
    int lit = 0, samples = 0;
    for (int y = 0; y < image.asset->height(); y += 16)
      for (int x = 0; x < image.asset->width(); x += 16, ++samples) {
        engine::Color32 p = image.asset->GetPixel(x, y);
        if (p.r + p.g + p.b > 60) ++lit;
      }
    EXPECT_GT(lit, samples / 10) << c.args << ": the picture is dark";
    std::filesystem::remove(shot);
  }
}

}  // namespace
