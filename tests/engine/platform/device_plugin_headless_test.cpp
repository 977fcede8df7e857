/*
 * Drives the headless device plugin by hand, with calls shaped like an app's Java calls, and
 * checks what comes back. Yes/no questions are answered at once from scripted permission states or
 * from rules, while requests that open a screen are answered later by a message to a named game
 * object. Those messages need a world whose frame hook ticks the plugin, so a test makes its
 * calls, steps the world and then reads what the receiver collected. The plugin also keeps a
 * record of calls and of screens shown, which the tests compare with the script they set.
 */
#include "engine/platform/device_plugin_headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

const std::string kPermissions = "com.example.PermissionManager";

// What a Platform does with its services at frame step 2.
void TickAtStep2(World& world, PlatformService& service) {
  // The hook holds both arguments by reference and stays in the world, so the world must not be
  // stepped once the service is gone.
  world.AddFrameHook(FramePhase::PlatformEvents, [&world, &service] { service.OnPlatformEvents(world.realDeltaTime()); });
}

// States are found with or without the "android.permission." prefix: one set as "CAMERA" answers
// for the long name too. A permission that was never set is not asked, which gives false to both
// questions, so only a denied one makes wasDeniedOnce true.
TEST(HeadlessDevicePlugin, AnswersPermissionCallsFromTheScriptedStates) {
  World world;
  HeadlessDevicePlugin plugin;
  TickAtStep2(world, plugin);
  plugin.SetPermission("CAMERA", PermissionState::Granted);
  // The text form returns whether it knew the state word.
  EXPECT_TRUE(plugin.SetPermission("READ_EXTERNAL_STORAGE", "denied"));
  struct Case {
    std::string method, permission;
    bool answer;
  };
  const Case cases[] = {
      {"hasPermission", "android.permission.CAMERA", true},
      {"hasPermission", "CAMERA", true},
      {"wasDeniedOnce", "android.permission.CAMERA", false},
      {"hasPermission", "android.permission.READ_EXTERNAL_STORAGE", false},
      {"wasDeniedOnce", "android.permission.READ_EXTERNAL_STORAGE", true},
      {"hasPermission", "android.permission.RECORD_AUDIO", false},  // never set: not asked
      {"wasDeniedOnce", "android.permission.RECORD_AUDIO", false},
      {"isSomethingElse", "android.permission.CAMERA", false},      // no rule
  };
  for (const Case& c : cases)
    EXPECT_EQ(plugin.CallStaticBool(kPermissions, c.method, {c.permission}), c.answer) << c.method << " " << c.permission;

  // A later change is answered from then on.
  plugin.SetPermission("android.permission.RECORD_AUDIO", PermissionState::Granted);
  EXPECT_TRUE(plugin.CallStaticBool(kPermissions, "hasPermission", {std::string("android.permission.RECORD_AUDIO")}));

  LogCapture log;
  EXPECT_FALSE(plugin.SetPermission("CAMERA", "maybe"));
  // The rejected word changed nothing: the state set at the start is still there.
  EXPECT_EQ(plugin.permission("CAMERA"), PermissionState::Granted);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Permission CAMERA: unknown state 'maybe' (use granted, denied or notAsked)"));
}

TEST(HeadlessDevicePlugin, RecordsEveryCallAndHonoursRulesAndMissingClasses) {
  World world;
  HeadlessDevicePlugin plugin;
  TickAtStep2(world, plugin);
  // The rule decides from the arguments, so the two passed below, true and 720, make it answer
  // true.
  plugin.SetBoolRule("Recorder", "isBusy", [](const PluginArgs& args) { return args.size() == 2; });
  plugin.SetClassAvailable("Recorder2", false);
  // Stepping first puts the calls below in frame 1, the number the record is checked for.
  world.Step();
  plugin.CallStatic(kPermissions, "goToSettings", {});
  EXPECT_TRUE(plugin.CallStaticBool("Recorder", "isBusy", {true, 720}));
  EXPECT_FALSE(plugin.CallStaticBool("Other", "isBusy", {true, 720}));  // the rule is for Recorder only
  EXPECT_FALSE(plugin.HasClass("Recorder2"));
  LogCapture log;
  EXPECT_FALSE(plugin.CallStaticBool("Recorder2", "isBusy", {true, 720}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Device plugin: no class 'Recorder2' for Recorder2.isBusy(True, 720)"));

  // Four entries: goToSettings and the three isBusy calls. The call to the unavailable class is
  // recorded although it failed, whereas HasClass leaves no entry.
  ASSERT_EQ(plugin.calls().size(), 4u);
  EXPECT_EQ(plugin.calls()[0].method, "goToSettings");
  EXPECT_FALSE(plugin.calls()[0].boolCall);
  EXPECT_EQ(plugin.calls()[0].frame, 1);
  EXPECT_EQ(plugin.calls()[1].args, (PluginArgs{true, 720}));
  EXPECT_TRUE(plugin.calls()[1].answer);
}

class Bridge : public Behaviour {
  ENGINE_COMPONENT(Bridge, Behaviour)

 public:
  std::vector<std::string> permits;
  void OnPermit(std::string text) { permits.push_back(text); }
};

TEST(HeadlessDevicePlugin, AnswersReachTheObjectNamedInTheCallsInALaterFrame) {
  // The Registry object ends with this statement, yet the method is found by name in a later
  // frame, so the registration does not depend on that object's lifetime.
  Registry().Add<Bridge>().Method("OnPermit", &Bridge::OnPermit);
  World world;
  auto* bridge = world.CreateGameObject("AndroidBridge")->AddComponent<Bridge>();
  HeadlessDevicePlugin plugin;
  TickAtStep2(world, plugin);

  LogCapture log;
  // With no earlier call there is no reply address, so the answer is refused and not kept for
  // later.
  EXPECT_FALSE(plugin.QueueAnswer("OnPermit", ""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Device plugin answer OnPermit dropped: no call has named an object to answer to yet"));

  // The object name among the arguments becomes the reply address. No user choices are set here,
  // so the request itself brings no message and "ok" is the only one to arrive.
  plugin.CallStatic(kPermissions, "requestPermission",
                    {std::string("android.permission.CAMERA"), std::string("AndroidBridge")});
  EXPECT_EQ(plugin.replyAddress(), "AndroidBridge");
  EXPECT_TRUE(plugin.QueueAnswer("OnPermit", "ok"));
  EXPECT_TRUE(bridge->permits.empty());
  world.Step();
  EXPECT_EQ(bridge->permits, std::vector<std::string>{"ok"});
}

// Every answer message of the app's plugin, with the frame it arrived in.
class AnswerLog : public Behaviour {
  ENGINE_COMPONENT(AnswerLog, Behaviour)

 public:
  std::vector<std::string> answers;
  // Pause entries carry no frame number, unlike those from Note, which look like "2 OnPermit ''".
  void OnApplicationPause(bool paused) override { answers.push_back(paused ? "paused" : "resumed"); }
  void Note(const char* method, const std::string& text) {
    answers.push_back(std::to_string(Time::frameCount()) + " " + method + " '" + text + "'");
  }
  void OnPermit(const std::string& t) { Note("OnPermit", t); }
  void NotPermit(const std::string& t) { Note("NotPermit", t); }
  void OnDeniedPermissionByUser(const std::string& t) { Note("OnDeniedPermissionByUser", t); }
  void OnDdialogueButtonClicked(const std::string& t) { Note("OnDdialogueButtonClicked", t); }
  void Recording(const std::string& t) { Note("Recording", t); }
};

// The constructor uses up frame 1, so what a test body asks first is answered in frame 2 at the
// earliest. The receiver's object name must equal the bridge string, since answers are addressed
// by name.
class HeadlessDevicePluginScreens : public ::testing::Test {
 protected:
  HeadlessDevicePluginScreens() {
    registry.Add<AnswerLog>()
        .Method("OnPermit", &AnswerLog::OnPermit)
        .Method("NotPermit", &AnswerLog::NotPermit)
        .Method("OnDeniedPermissionByUser", &AnswerLog::OnDeniedPermissionByUser)
        .Method("OnDdialogueButtonClicked", &AnswerLog::OnDdialogueButtonClicked)
        .Method("Recording", &AnswerLog::Recording);
    TickAtStep2(world, plugin);
    receiver = world.CreateGameObject("Bridge")->AddComponent<AnswerLog>();
    world.Step();  // frame 1
  }
  void Call(const std::string& method, PluginArgs args) { plugin.CallStatic(kPermissions, method, std::move(args)); }

  Registry registry;
  World world;
  HeadlessDevicePlugin plugin;
  AnswerLog* receiver = nullptr;
  const std::string bridge = "Bridge";
};

TEST_F(HeadlessDevicePluginScreens, TheSimulatedUserAnswersEachScreenInTheNextFrame) {
  PluginUserChoices choices;
  choices.request["CAMERA"] = PermissionState::Granted;
  // Applies to permissions without an entry of their own: CAMERA is granted, READ_EXTERNAL_STORAGE
  // falls through to this and is denied.
  choices.requestForAll = PermissionState::Denied;
  choices.settings["android.permission.RECORD_AUDIO"] = PermissionState::Granted;
  choices.acceptSettingsDialog = false;
  choices.dialogueButton = "neutral";
  choices.acceptRecording = true;
  plugin.SetUserChoices(choices);
  const std::string camera = "android.permission.CAMERA";
  const std::string storage = "android.permission.READ_EXTERNAL_STORAGE";

  Call("requestPermission", {camera, bridge});
  Call("requestPermission", {storage, bridge});
  EXPECT_EQ(plugin.permission("CAMERA"), PermissionState::NotAsked) << "the dialog is still open";
  world.Step();  // frame 2
  EXPECT_EQ(plugin.permission("CAMERA"), PermissionState::Granted);
  EXPECT_EQ(plugin.permission("READ_EXTERNAL_STORAGE"), PermissionState::Denied);

  Call("requestPermission", {camera, bridge});  // granted already: no dialog, the answer follows
  // The dialog is declined through acceptSettingsDialog, so the answer is OnDeniedPermissionByUser
  // with the full permission name as its text.
  Call("ShowDialogAndReDirectToSettings", {storage, bridge});
  // The three labels come in as Y, N, L but are shown as [L][N][Y]; the choice "neutral" presses
  // L.
  Call("BuildAndroidNativeDialogue", {bridge, std::string("T"), std::string("M"), true, std::string("Y"),
                                      std::string("N"), std::string("L"), std::string("DoWork")});
  Call("StartRecordingFromZarn", {false, 720, 30, bridge, std::string("Recording")});
  world.Step();  // frame 3
  EXPECT_TRUE(plugin.recording());
  // Stopping takes effect within the call, without waiting for a frame.
  Call("StopRecordingFromZarn", {});
  EXPECT_FALSE(plugin.recording());

  // The settings screen sends no message; its only effect is the changed state, seen one frame
  // later.
  Call("goToSettings", {});
  EXPECT_EQ(plugin.permission("RECORD_AUDIO"), PermissionState::NotAsked);
  world.Step();  // frame 4
  EXPECT_EQ(plugin.permission("RECORD_AUDIO"), PermissionState::Granted);

  EXPECT_EQ(receiver->answers, (std::vector<std::string>{
                                   "2 OnPermit ''",
                                   "2 NotPermit ''",
                                   "3 OnPermit ''",  // no screen: it went out with the plain answers
                                   "3 OnDeniedPermissionByUser '" + storage + "'",
                                   "3 OnDdialogueButtonClicked 'neutral'",
                                   "3 Recording '1'",
                               }));
  EXPECT_EQ(plugin.openScreens(), 0u);
  // What the player saw, for transcripts: each screen's texts and buttons and the button pressed.
  std::vector<std::string> shown;
  // Eight calls gave six screens: the repeated CAMERA request and the stop call show none.
  for (const PluginScreenShown& s : plugin.screensShown()) {
    std::string buttons;
    for (const auto& b : s.buttons) buttons += "[" + b + "]";
    shown.push_back(s.title + " | " + s.message + " | " + buttons + " | " + s.answer + (s.open ? " | open" : ""));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Permission | Allow cubestory to use CAMERA? | [Deny][Allow] | Allow",
                       "Permission | Allow cubestory to use READ_EXTERNAL_STORAGE? | [Deny][Allow] | Deny",
                       "Permission needed | cubestory needs READ_EXTERNAL_STORAGE. Change it in the settings? | "
                       "[Cancel][Settings] | Cancel",
                       "T | M | [L][N][Y] | L",
                       "Screen recording | Record the screen and its sound? | [Cancel][Record] | Record",
                       "Settings | The app's permissions |  | android.permission.RECORD_AUDIO granted",
                   }));
}

// At 1/60 s a frame, 0.05 s is three frames, so the CAMERA request made in frame 1 is answered in
// frame 4. The two screens without a choice, though opened earlier, do not hold that answer back.
TEST_F(HeadlessDevicePluginScreens, AScreenPausesTheAppForItsTimeAndUnchosenOnesStayUnanswered) {
  PluginUserChoices choices;
  choices.request["CAMERA"] = PermissionState::Denied;
  choices.screenSeconds = 0.05f;  // three frames
  plugin.SetUserChoices(choices);

  Call("requestPermission", {std::string("android.permission.RECORD_AUDIO"), bridge});  // no choice for it
  Call("StartRecordingFromZarn", {false, 720, 30, bridge, std::string("Recording")});
  Call("requestPermission", {std::string("android.permission.CAMERA"), bridge});
  for (int i = 0; i < 6; ++i) world.Step();
  // The answer is delivered before the app resumes, so a receiver must cope with a message that
  // comes between the two pause calls.
  EXPECT_EQ(receiver->answers, (std::vector<std::string>{"paused", "4 NotPermit ''", "resumed"}));
  // The screens nobody answers stay up; the answered one went.
  ASSERT_EQ(plugin.screensShown().size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_TRUE(plugin.screensShown()[i].open);
    EXPECT_EQ(plugin.screensShown()[i].answer, "");
  }
  EXPECT_FALSE(plugin.screensShown()[2].open);
  EXPECT_EQ(plugin.screensShown()[2].answer, "Deny");
  EXPECT_EQ(plugin.permission("CAMERA"), PermissionState::Denied);
  EXPECT_EQ(plugin.permission("RECORD_AUDIO"), PermissionState::NotAsked);
  // Two screens are still open here, so an unanswered screen does not keep the world paused.
  EXPECT_FALSE(world.paused());
}

}  // namespace
}  // namespace engine
