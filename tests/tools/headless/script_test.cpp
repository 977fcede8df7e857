/*
 * Feeds YAML text to ParseScript and checks either the typed Script it gives or the first error it
 * reports. Good scripts are checked field by field, with the events already in time order. The
 * refusals are tables of text and message, compared in full, so wording, line and column are all
 * fixed by these tests. The name passed along with the text heads each message. LoadScript is used
 * once, for a file over the size limit.
 */
#include "tools/headless/script.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace tools {
namespace {

// The set event is written first but is due last, at 10.0, which shows that events are sorted by
// time. Track and pose share 5.0 and must keep the order they are written in. The safeArea leaves
// out left and right, so their default can be checked.
constexpr const char* kEveryKind = R"(device: {width: 1280, height: 720, dpi: 300, orientation: portrait, model: "Pixel", platform: android,
         safeArea: {top: 90, bottom: 24.5}}
clock: "2026-12-23T10:00:00"
frameTime: 0.02
stop: {page: End}
prefs: {currentPlayer: "Ana", level: 3, scale: 0.5, code: "7"}
files: {"/pbsdkdata/playerprefs/cubeScaleFactor": "0.072"}
permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: denied}
network: {reachable: false, latency: 0.25}
events:
  - {at: 10.0, set: {object: "CubeRoot", position: [0, 0, 0], rotation: [0, -90, 0], jitter: 0.0001}}
  - {at: 1.0, key: left, for: 0.5}
  - {at: 2.0, tap: [960, 540]}
  - {at: 3.0, drag: {from: [960, 540], to: [1500, 540], for: 0.3}}
  - {at: 4.0, gyro: [0.0, 0.2, 0.0]}
  - {at: 5.0, track: {target: FlennCube, status: tracked}}
  - {at: 5.0, pose: {target: FlennCube, position: [0, 0, 0.4], rotation: [0, 30, 0]}}
  - {at: 6.0, plugin: {message: OnPermit, text: ""}}
  - {at: 6.5, permission: {CAMERA: granted}}
  - {at: 7.0, pause: true}
  - {at: 8.0, orientation: landscapeRight}
  - {at: 9.0, click: {object: "Canvas/Title/PlayButton"}}
)";

TEST(ScriptTest, EveryKeyAndEventKind) {
  ScriptResult r = ParseScript(kEveryKind, "run.yaml");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  const Script& s = r.script;
  EXPECT_EQ(s.device.width, 1280);
  EXPECT_EQ(s.device.platform, "android");
  EXPECT_EQ(s.device.safeArea.top, 90);
  // 24.5 is exact in binary and can be compared with EXPECT_EQ; values such as 0.02 are not and
  // need EXPECT_FLOAT_EQ.
  EXPECT_EQ(s.device.safeArea.bottom, 24.5f);
  EXPECT_EQ(s.device.safeArea.left, 0);  // an edge left out has no inset
  EXPECT_EQ(*s.clock, "2026-12-23T10:00:00");
  EXPECT_FLOAT_EQ(s.frameTime, 0.02f);
  EXPECT_EQ(s.stop.kind, ScriptStop::Kind::Page);
  EXPECT_EQ(s.stop.page, "End");
  ASSERT_EQ(s.prefs.size(), 4u);
  // std::get throws when the variant holds another type, so these lines check the type as well as
  // the value: 3 becomes an int, 0.5 a float.
  EXPECT_EQ(std::get<std::string>(s.prefs[0].second), "Ana");
  EXPECT_EQ(std::get<int>(s.prefs[1].second), 3);
  EXPECT_FLOAT_EQ(std::get<float>(s.prefs[2].second), 0.5f);
  EXPECT_EQ(std::get<std::string>(s.prefs[3].second), "7") << "a quoted number stays text";
  EXPECT_EQ(s.files[0].second, "0.072");
  EXPECT_EQ(s.permissions.at("READ_EXTERNAL_STORAGE"), "denied");
  EXPECT_FALSE(s.reachable);
  EXPECT_EQ(s.latency, 0.25);
  // Stops the test here when an event is missing, since the checks below index up to 11.
  ASSERT_EQ(s.events.size(), 12u);
  using K = ScriptEvent::Kind;
  std::vector<K> kinds;
  for (const auto& e : s.events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::Key, K::Tap, K::Drag, K::Gyro, K::Track, K::Pose, K::Plugin, K::Permission,
                                   K::Pause, K::Orientation, K::Click, K::Set}))
      << "events run in time order";
  // Indexes follow the sorted order: 0 is the key at 1.0, 2 the drag at 3.0, 4 the track at 5.0
  // and 11 the set at 10.0.
  EXPECT_FLOAT_EQ(s.events[0].duration, 0.5f);
  EXPECT_EQ(s.events[2].to, engine::Vector2(1500, 540));
  EXPECT_EQ(s.events[4].text, "tracked");
  EXPECT_FLOAT_EQ(s.events[11].jitter, 0.0001f);
  EXPECT_EQ(s.events[11].euler, engine::Vector3(0, -90, 0));
}

TEST(ScriptTest, ThePluginSectionSaysHowTheSimulatedUserAnswers) {
  ScriptResult r = ParseScript(R"(plugin:
  requestPermission: {CAMERA: granted, RECORD_AUDIO: denied}
  settings: {CAMERA: granted}
  settingsDialog: refuse
  dialogue: negative
  recording: accept
  screenSeconds: 0.5
events:
  - {at: 1, plugin: {message: OnPermit, object: "SDK/Bridge"}}
)", "s.yaml");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  const engine::PluginUserChoices& c = r.script.plugin;
  EXPECT_EQ(c.request.at("CAMERA"), engine::PermissionState::Granted);
  EXPECT_EQ(c.request.at("RECORD_AUDIO"), engine::PermissionState::Denied);
  // A map of permissions leaves requestForAll unset; the single word in the next script fills it.
  EXPECT_FALSE(c.requestForAll);
  EXPECT_EQ(c.settings.at("CAMERA"), engine::PermissionState::Granted);
  EXPECT_EQ(c.acceptSettingsDialog, false);
  EXPECT_EQ(c.dialogueButton, "negative");
  EXPECT_EQ(c.acceptRecording, true);
  EXPECT_FLOAT_EQ(c.screenSeconds, 0.5f);
  EXPECT_EQ(r.script.events[0].object, "SDK/Bridge");

  r = ParseScript("plugin: {requestPermission: denied}\n", "s.yaml");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  EXPECT_EQ(r.script.plugin.requestForAll, engine::PermissionState::Denied);
  r = ParseScript("stop: {frames: 1}\n", "s.yaml");
  EXPECT_FALSE(r.script.plugin.requestForAll) << "nothing is answered unless the script says so";
  EXPECT_FALSE(r.script.plugin.acceptRecording);
}

TEST(ScriptTest, MistakesAreRefusedWithLineAndColumn) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // Columns count from 1 and point at the offending part: an unknown key at the key, a bad value
  // at the value (sideways starts at column 23), a conflict within a map at its opening brace.
  // Insets of 60 + 40 equal the width of 100, and a screen of zero width is already refused. The
  // word yes is refused for a permission too; it does not stand for granted.
  const Case cases[] = {
      {"stpo: {seconds: 3}\n", "s.yaml:1:1: unknown key 'stpo' (did you mean 'stop'?)"},
      {"events:\n  - {at: 1, tap: [1, 2], key: left}\n",
       "s.yaml:2:5: event: an event has exactly one of: key, tap, drag, gyro, track, pose, plugin, permission, "
       "pause, orientation, click, set, choose"},
      {"events:\n  - {at: 1, tapp: [1, 2]}\n", "s.yaml:2:13: event: unknown key 'tapp' (did you mean 'tap'?)"},
      {"events:\n  - {at: soon, pause: true}\n", "s.yaml:2:10: event.at: expected a number, found 'soon'"},
      {"device: {orientation: sideways}\n", "s.yaml:1:23: device.orientation: unknown orientation 'sideways'"},
      {"device: {safeArea: {top: -3}}\n", "s.yaml:1:26: device.safeArea.top: expected a number of pixels, at least 0"},
      {"device: {safeArea: {tpo: 3}}\n", "s.yaml:1:21: device.safeArea: unknown key 'tpo' (did you mean 'top'?)"},
      {"device: {width: 100, height: 50, safeArea: {left: 60, right: 40}}\n",
       "s.yaml:1:44: device.safeArea: the insets leave no screen (100 x 50)"},
      {"permissions: {CAMERA: maybe}\n", "s.yaml:1:23: permissions.CAMERA: expected granted or denied, found 'maybe'"},
      {"stop: {seconds: 1, frames: 2}\n", "s.yaml:1:7: stop: give exactly one of seconds, frames or page"},
      {"plugin: {dialogue: maybe}\n", "s.yaml:1:20: plugin.dialogue: expected positive, negative or neutral, found 'maybe'"},
      {"plugin: {requestPermission: {CAMERA: yes}}\n",
       "s.yaml:1:38: plugin.requestPermission.CAMERA: expected granted or denied, found 'yes'"},
      {"plugin: {recordng: accept}\n", "s.yaml:1:10: plugin: unknown key 'recordng' (did you mean 'recording'?)"},
      {"plugin: {screenSeconds: -1}\n", "s.yaml:1:25: plugin.screenSeconds: the time must not be negative"},
      {"events:\n  - {at: 1, choose: lft}\n",
       "s.yaml:2:21: event.choose: expected left, right, up or down, found 'lft' (did you mean 'left'?)"},
  };
  for (const auto& c : cases) {
    ScriptResult r = ParseScript(c.yaml, "s.yaml");
    // This has to end the test, because an accepted script has no errors[0] to read.
    ASSERT_FALSE(r.ok()) << c.yaml;
    EXPECT_EQ(r.errors[0], c.message) << c.yaml;
  }
}

// Values that once made a run do nothing, hang, or only warn halfway through it.
TEST(ScriptTest, ValuesThatWouldHangOrMisleadAreRefusedWhenRead) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // 5184000 frames equal 86400 s at 60 frames per second, so both stop limits mean one day at that
  // rate. Infinity gets its own message, ahead of the sign check: -.inf is reported as not finite,
  // not as negative.
  const Case cases[] = {
      {"stop: {frames: -5}\n", "s.yaml:1:16: stop.frames: expected 0 to 5184000 frames, found -5"},
      {"stop: {seconds: -1}\n", "s.yaml:1:17: stop.seconds: the time must not be negative"},
      {"stop: {seconds: .inf}\n", "s.yaml:1:17: stop.seconds: expected a finite number of seconds"},
      {"stop: {seconds: 1e300}\n", "s.yaml:1:17: stop.seconds: at most 86400 seconds"},
      {"frameTime: 1e-30\n", "s.yaml:1:12: frameTime: expected seconds per frame from 0.0001 to 1, found 1e-30"},
      {"frameTime: 2\n", "s.yaml:1:12: frameTime: expected seconds per frame from 0.0001 to 1, found 2"},
      {"network: {latency: -1}\n", "s.yaml:1:20: network.latency: the time must not be negative"},
      {"network: {latency: .inf}\n", "s.yaml:1:20: network.latency: expected a finite number of seconds"},
      {"events:\n  - {at: -.inf, pause: true}\n", "s.yaml:2:10: event.at: expected a finite number of seconds"},
      {"events:\n  - {at: 1, key: lfet}\n", "s.yaml:2:18: event.key: unknown key name 'lfet' (did you mean 'left'?)"},
      {"events:\n  - {at: 1, key: left, for: -2}\n", "s.yaml:2:29: event.for: the time must not be negative"},
      {"events:\n  - {at: 1, drag: {from: [0, 0], to: [1, 1], for: -1}}\n",
       "s.yaml:2:51: event.drag.for: the time must not be negative"},
      {"events:\n  - {at: 1, track: {target: Cube, status: trackd}}\n",
       "s.yaml:2:43: event.track.status: unknown tracking status 'trackd' (did you mean 'tracked'?); expected "
       "noPose, limited, detected, tracked or extendedTracked"},
  };
  for (const auto& c : cases) {
    ScriptResult r = ParseScript(c.yaml, "s.yaml");
    ASSERT_FALSE(r.ok()) << c.yaml;
    EXPECT_EQ(r.errors[0], c.message) << c.yaml;
  }
  // The limits themselves are accepted: the shortest frameTime, the longest stop, an event at 0
  // and a key held for 0 s. The status passes with a capital E as well, although the message above
  // lists it as extendedTracked.
  ScriptResult edges = ParseScript(
      "frameTime: 0.0001\nstop: {seconds: 86400}\nevents:\n  - {at: 0, key: f12, for: 0}\n"
      "  - {at: 1, track: {target: Cube, status: ExtendedTracked}}\n",
      "s.yaml");
  EXPECT_TRUE(edges.ok()) << edges.errors[0];
}

TEST(ScriptTest, AScriptOverTheSizeLimitIsRefusedUnread) {
  test_support::TempFolder dir;
  // One byte over the limit is the smallest size to refuse. A line of # is a valid YAML comment,
  // so the size is the only thing wrong with it.
  test_support::WriteFileBytes(dir.path() / "big.yaml", std::string(kMaxScriptBytes + 1, '#'));
  ScriptResult r = LoadScript(dir.Path("big.yaml"));
  ASSERT_FALSE(r.ok());
  // The message has no line or column, since it concerns the file as a whole; the path is the one
  // given to LoadScript.
  EXPECT_EQ(r.errors[0], dir.Path("big.yaml") + ": " + std::to_string(kMaxScriptBytes + 1) +
                             " bytes, larger than the limit of " + std::to_string(kMaxScriptBytes) +
                             " bytes for a script");
}

}  // namespace
}  // namespace tools
