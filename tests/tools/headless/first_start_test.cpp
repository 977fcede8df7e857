// The first minute of a headless run as a newcomer meets it: the transcript names each screen of
// the shell with its texts and buttons, says where a run nobody plays waits, and `--auto` plays
// through to an ending as a player who says yes to everything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

const std::string kSource = CUBESTORY_SOURCE_DIR;

struct Played {
  int status = -1;
  std::string transcript;
  std::vector<tools::LoggedLine> log;
};

// A run of `content` with `script` ("" for none) in the data folder `data`.
Played Play(const std::string& content, const std::filesystem::path& data, const std::string& script,
            std::optional<tools::AutoPlayOptions> autoPlay, int frames = -1, tools::PreviewOptions preview = {}) {
  FlennCube::FlennCubeSDK::ResetStaticState();
  test_support::TempFolder dir;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = content;
  o.data = data.string();
  if (!script.empty()) {
    std::ofstream(dir.path() / "run.yaml") << script;
    o.script = dir.Path("run.yaml");
  }
  o.frames = frames;
  o.autoPlay = autoPlay;
  o.preview = preview;
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  Played r{run.Run(), transcript.str(), run.log()};
  EXPECT_EQ(errors.str(), "");
  return r;
}

// The transcript's lines without their time stamps, those that start with one of `starts`.
std::vector<std::string> Lines(const std::string& transcript, std::initializer_list<std::string> starts) {
  std::vector<std::string> out;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    const size_t stamp = line.find("s  ");
    if (stamp == std::string::npos) continue;
    std::string text = line.substr(stamp + 3);
    for (const std::string& s : starts)
      if (text.compare(0, s.size(), s) == 0) {
        out.push_back(text);
        break;
      }
  }
  return out;
}

std::vector<std::string> Errors(const std::vector<tools::LoggedLine>& log) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.level == "error") out.push_back(l.text);
  return out;
}

// Each kind of machine and answer a first start meets, and the screens it shows on the way to
// the story, as the transcript names them.
TEST(FirstStartTest, TheTranscriptNamesEveryScreenWithItsTextsAndButtons) {
  const std::string offline = "network: {reachable: false}\n";
  const std::vector<std::string> intro = {
      "screen: cubestory",
      "  \"Loading the story...\"",
      "screen: You need a story cube \u2014 [I have a cube] [Get a cube]",
      "  \"The story appears on a cube you hold in front of the camera. Print one with \"cubestory cube\", or play "
      "without a cube from the title.\"",
      "pressed [I have a cube] by --auto",
      "screen gone: You need a story cube",
  };
  const std::vector<std::string> cameraPage = {
      "screen gone: cubestory",
      "pressed [On the cube] by --auto",
      "screen gone: The Fallen Star",
      "screen: The story needs your camera \u2014 [Continue]",
      "  \"The camera finds the story cube in your hands, so the pages can appear on it. Nothing the camera sees is "
      "stored or sent anywhere.\"",
      "pressed [Continue] by --auto",
      "screen gone: The story needs your camera",
      "screen: Allow The Fallen Star to use CAMERA? \u2014 [Deny] [Allow]",
  };
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::vector<std::string> title = {"screen: The Fallen Star \u2014 [Headset] [On the cube] [Without a cube]",
                                          "  \"How would you like to play?\""};
  const std::vector<std::string> storage = {
      "screen: Record your story \u2014 [Allow] [Not now]",
      "  \"To keep a video of your story with its sound, the app needs to save to your storage and to hear the "
      "microphone. You can also do this later.\"",
      "pressed [Allow] by --auto",
      "screen gone: Record your story",
      "screen: Allow The Fallen Star to use READ_EXTERNAL_STORAGE? \u2014 [Deny] [Allow]",
      "screen gone: Allow The Fallen Star to use READ_EXTERNAL_STORAGE? (pressed [Allow])",
      "screen: Allow The Fallen Star to use RECORD_AUDIO? \u2014 [Deny] [Allow]",
      "screen gone: Allow The Fallen Star to use RECORD_AUDIO? (pressed [Allow])",
  };
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> screens;
  };
  const Case cases[] = {
      {"a phone saying yes to everything", offline,
       join({intro, title, cameraPage, {"screen gone: Allow The Fallen Star to use CAMERA? (pressed [Allow])"}, storage})},
      {"a tablet: the headset button is greyed",
       offline + "device: {width: 2048, height: 1536, dpi: 264, model: \"iPad Pro\", platform: ios}\n",
       join({intro,
             {"screen: The Fallen Star \u2014 [Headset (greyed)] [On the cube] [Without a cube]",
              "  \"How would you like to play?\""},
             cameraPage, {"screen gone: Allow The Fallen Star to use CAMERA? (pressed [Allow])"}, storage})},
      {"the camera refused at the system's dialog: the camera-off page and the settings",
       offline + "plugin: {requestPermission: {CAMERA: denied}}\n",
       join({intro, title, cameraPage,
             {"screen gone: Allow The Fallen Star to use CAMERA? (pressed [Deny])",
              "screen: The camera is turned off \u2014 [Open settings]",
              "  \"Without the camera the story cannot find the cube. Turn the camera on for this app in its "
              "settings; the story goes on as soon as it is allowed.\"",
              "pressed [Open settings] by --auto", "screen: The app's permissions",
              "screen gone: The app's permissions (CAMERA granted, READ_EXTERNAL_STORAGE granted, RECORD_AUDIO "
              "granted)",
              "screen gone: The camera is turned off"}})},
  };
  for (const Case& c : cases) {
    test_support::TempFolder data;
    Played r = Play(kSource + "/content", data.path(), c.script, tools::AutoPlayOptions{}, 60 * 12);
    EXPECT_EQ(r.status, 0) << c.what;
    std::vector<std::string> shown = Lines(r.transcript, {"screen", "pressed", "  \""});
    // The intro's screens, then the story's subtitles (quoted too) follow: compare the intro's part.
    shown.resize(std::min(shown.size(), c.screens.size()));
    EXPECT_EQ(shown, c.screens) << c.what << "\n" << r.transcript;
    EXPECT_NE(r.transcript.find("page Garden"), std::string::npos) << c.what;
  }
}

// The SDK menu's buttons, the turn-your-phone prompt and the headset picker as they open and go.
TEST(FirstStartTest, TheShellsOwnPanelsShowAndGo) {
  test_support::TempFolder data;
  Played r = Play(kSource + "/content", data.path(), R"(device: {width: 1080, height: 1920, orientation: portrait, model: "Pixel 7", platform: android}
network: {reachable: false}
permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted}
prefs: {CubePagePop: done}
stop: {seconds: 14}
events:
  - {at: 5, click: {object: IntroCanvas/TitleScreen/Buttons/HeadsetButton}}
  - {at: 8, orientation: landscapeLeft}
  - {at: 10, click: {object: SDKCanvas/MenuCorner/MenuButton}}
  - {at: 10.5, click: {object: SDKCanvas/MenuPanel/Slot2/HeadsetPicker}}
  - {at: 12, click: {object: SDKCanvas/MenuCorner/MenuButton}}
)",
               std::nullopt);
  ASSERT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(Lines(r.transcript, {"screen: Turn", "screen gone: Turn", "menu", "  [", "screen: the headset", "screen gone: the headset",
                                 "pressed [Headset"}),
            (std::vector<std::string>{
                "pressed [Headset] by the script's click event",
                "screen: Turn the phone on its side for the headset",
                "screen gone: Turn the phone on its side for the headset",
                "menu: open",
                "  [Flashlight] [ViewSwitch] [HeadsetPicker] [Record]",
                "pressed [HeadsetPicker] by the script's click event",
                "screen: the headset picker",
                "  [Flenn]",
                "menu: closed",
                "screen gone: the headset picker",
            }))
      << r.transcript;
}

// A run that nobody plays says, after a few quiet seconds, where it waits and how a script gets
// it on; the first start waits at the need-a-cube page, the next one at the title.
TEST(FirstStartTest, ARunNobodyPlaysSaysWhereItWaits) {
  test_support::TempFolder data;
  struct Case {
    const char* what;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"first start",
       {"waiting at the need-a-cube page: press a button with a script's click event, see docs/headless-script.md",
        "  [I have a cube]  - {at: 5.12, click: {object: \"IntroCanvas/Page_FlennCubeRequired/Done\"}}",
        "  [Get a cube]  - {at: 5.12, click: {object: \"IntroCanvas/Page_FlennCubeRequired/GetACube\"}}"}},
      {"second start",
       {"waiting at the title: press a button with a script's click event, see docs/headless-script.md",
        "  [Headset]  - {at: 8.55, click: {object: \"IntroCanvas/TitleScreen/Buttons/HeadsetButton\"}}",
        "  [On the cube]  - {at: 8.55, click: {object: \"IntroCanvas/TitleScreen/Buttons/FullscreenButton\"}}",
        "  [Without a cube]  - {at: 8.55, click: {object: \"IntroCanvas/TitleScreen/Buttons/Play2DButton\"}}"}},
  };
  for (const Case& c : cases) {
    Played r = Play(kSource + "/content", data.path(), "", std::nullopt, 60 * 12);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(Lines(r.transcript, {"waiting", "  ["}), c.says) << c.what << "\n" << r.transcript;
  }
  // A page whose options are open waits for a side (a preview holds the cube in view).
  Played page = Play(kSource + "/content", data.path(), "", std::nullopt, 60 * 24, {"", "", "Hill"});
  EXPECT_EQ(Lines(page.transcript, {"waiting"}),
            std::vector<std::string>{"waiting at page Hill: take a side with a script's choose event ({at: T, choose: "
                                     "left}), see docs/headless-script.md"})
      << page.transcript;
  // A scripted run is played by its script: no hints.
  Played scripted = Play(kSource + "/content", data.path(), "stop: {seconds: 12}\n", std::nullopt);
  EXPECT_EQ(scripted.transcript.find("waiting"), std::string::npos) << scripted.transcript;
}

// The bundled app and a small story each reach an ending on their own, with no error on the way.
TEST(FirstStartTest, AutoPlaysThroughToAnEnding) {
  struct Case {
    std::string content;
    std::string ending;
  };
  const Case cases[] = {
      {kSource + "/content", "the end: page SkyHome"},
      {kSource + "/tests/fixtures/explore", "the end: page A"},
  };
  for (const Case& c : cases) {
    test_support::TempFolder data;
    Played r = Play(c.content, data.path(), "", tools::AutoPlayOptions{});
    EXPECT_EQ(r.status, 0) << c.content;
    EXPECT_EQ(Errors(r.log), std::vector<std::string>{}) << c.content;
    std::vector<std::string> end = Lines(r.transcript, {"the end"});
    EXPECT_EQ(end, std::vector<std::string>{c.ending}) << r.transcript;
    // The run stops at the ending: it is the transcript's last line.
    EXPECT_TRUE(r.transcript.ends_with(c.ending + "\n")) << r.transcript;
  }
}

// With a seed the random player takes the same path every time, and different seeds go
// different ways; a path into a dead end is an error of the story.
TEST(FirstStartTest, AutoRandomFollowsItsSeed) {
  const std::string story = kSource + "/tests/fixtures/explore";
  auto play = [&](std::uint32_t seed) {
    test_support::TempFolder data;
    return Play(story, data.path(), "", tools::AutoPlayOptions{true, seed, false});
  };
  std::set<std::string> ends;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    Played first = play(seed), again = play(seed);
    EXPECT_EQ(first.transcript, again.transcript) << "seed " << seed;
    std::vector<std::string> end = Lines(first.transcript, {"the end", "error"});
    ASSERT_EQ(end.size(), 1u) << first.transcript;
    ends.insert(end.front());
  }
  EXPECT_EQ(ends, (std::set<std::string>{
                      "the end: page A", "the end: page C",
                      "error: --auto: the story stops at the page 'D': it has no way on and is not marked as an "
                      "ending (tag: Ending)"}));
}

}  // namespace
