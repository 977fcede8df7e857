/*
 * Drives FlennAndroidBridge against the scripted headless plugin in both directions. Going out, a
 * static operation leaves a recorded plugin call and usually a log line; coming back, a message
 * addressed to the bridge's object runs a stored callback or raises recordingStartState once the
 * world steps. The bridge keeps its callbacks, settings and event in static members, so they
 * outlive the world of a single test and the fixture has to empty them. A bridge must exist before
 * an answer can be delivered, which is why nearly every test begins with MakeBridge.
 */
#include "app/device/flenn_android_bridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/device/register_device.h"
#include "engine/core/registry.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/platform.h"

namespace {

using engine::LogLevel;

// Held as std::string so that the expected call texts can be put together with +.
const std::string kPermissions(FlennAndroidBridge::PackageClassName);
const std::string kRecording(FlennAndroidBridge::RecordingClassName);

// A world with the scripted plugin and a bridge on "AndroidBridge".
class FlennAndroidBridgeTest : public ::testing::Test {
 protected:
  // Pending callbacks and listeners are dropped before a test makes its bridge. The static
  // resolution and frame rate are not reset here: each new bridge copies them from its own fields
  // as it awakes.
  FlennAndroidBridgeTest() {
    RegisterDeviceComponents(registry);
    platform->Attach(world);
    FlennAndroidBridge::ResetCallBacks();
    FlennAndroidBridge::recordingStartState.Clear();
  }
  // Listeners added by a test capture its local vectors by reference, and those are gone by now,
  // so none may stay in the static event.
  ~FlennAndroidBridgeTest() override { FlennAndroidBridge::recordingStartState.Clear(); }

  FlennAndroidBridge* MakeBridge() {
    engine::GameObject* go = world.CreateGameObject("AndroidBridge");
    return go->AddComponent<FlennAndroidBridge>();
  }
  engine::HeadlessDevicePlugin& plugin() { return *platform->headlessDevicePlugin(); }
  // Renders each recorded call as class, method and arguments in one string, so a test compares a
  // whole list at once and also notices an extra call or a wrong order.
  std::vector<std::string> CallTexts() const {
    std::vector<std::string> out;
    for (const auto& c : platform->headlessDevicePlugin()->calls())
      out.push_back(engine::PluginCallText(c.className, c.method, c.args));
    return out;
  }
  // Sends a plugin answer to the bridge and runs the frame it arrives in.
  void Answer(const std::string& method, const std::string& text = "") {
    // The address is the object's name, so this reaches the bridge from MakeBridge but not the
    // "AndroidBridge(Clone)" of the first test.
    plugin().SendMessage("AndroidBridge", method, text);
    world.Step();
  }

  engine::Registry registry;
  // Declared before the world and so destroyed after it, which keeps the platform alive as long as
  // the world attached to it.
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
};

TEST_F(FlennAndroidBridgeTest, CreationNamesTheAnswerAddressAndCopiesTheRecordingSettings) {
  // The settings go on a template so that they are in place when the live copy awakes; on an
  // object created directly, the component would awake before its fields could be set.
  engine::GameObject* go = world.CreateTemplateObject("AndroidBridge");
  auto* settings = go->AddComponent<FlennAndroidBridge>();
  settings->isRecordDeviceResolutionI = true;
  settings->resolutionI = 1080;
  settings->frameRateI = 24;
  engine::LogCapture log;
  engine::GameObject* live = world.Instantiate(*go);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "FlennAndroidBridge : Awake : AndroidBridge(Clone)"));
  // The stored name is the copy's, with "(Clone)", because the plugin has to send its answers to
  // the live object.
  EXPECT_EQ(FlennAndroidBridge::gameObjectName, "AndroidBridge(Clone)");
  EXPECT_TRUE(FlennAndroidBridge::isRecordDeviceResolution);
  EXPECT_EQ(FlennAndroidBridge::resolution, 1080);
  EXPECT_EQ(FlennAndroidBridge::frameRate, 24);
  EXPECT_TRUE(live->dontDestroyOnLoad());
  ASSERT_TRUE(FlennAndroidBridge::permissionManager);
  EXPECT_EQ(FlennAndroidBridge::permissionManager->className, kPermissions);
}

TEST_F(FlennAndroidBridgeTest, EachOperationMakesItsPluginCallAfterItsLogLine) {
  MakeBridge();
  // A denied state is what makes WasDeniedOnce true for CAMERA below. WRITE_EXTERNAL_STORAGE is
  // left without a state, and HasPermission answers false for it.
  plugin().SetPermission("CAMERA", engine::PermissionState::Denied);
  struct Case {
    std::function<void()> operation;
    const char* logLine;  // "" for operations that write none before their call
    std::string call;
  };
  // The False, 720 and 30 in the recording call are the default fields of the bridge made above,
  // copied over whatever an earlier test left in the static settings, such as the 1080 and 24 of
  // the creation test.
  const Case cases[] = {
      {[] { EXPECT_FALSE(FlennAndroidBridge::HasPermission(AndroidPermission::WRITE_EXTERNAL_STORAGE)); }, "",
       kPermissions + ".hasPermission(\"android.permission.WRITE_EXTERNAL_STORAGE\")"},
      {[] { EXPECT_TRUE(FlennAndroidBridge::WasDeniedOnce(AndroidPermission::CAMERA)); },
       "FlennAndroidBridge : WasDeniedOnce : AndroidBridge",
       kPermissions + ".wasDeniedOnce(\"android.permission.CAMERA\")"},
      {[] { FlennAndroidBridge::RequestPremission(AndroidPermission::CAMERA, nullptr, nullptr); },
       "FlennAndroidBridge : RequestPremission : AndroidBridge",
       kPermissions + ".requestPermission(\"android.permission.CAMERA\", \"AndroidBridge\")"},
      {[] { FlennAndroidBridge::ReDirectToSettingsScreen(); },
       "FlennAndroidBridge : ReDirectToSettingsScreen : AndroidBridge", kPermissions + ".goToSettings()"},
      {[] { FlennAndroidBridge::CreateDialogueAndGetResultBack("Title", "Message", true, "Yes", "No", "Later"); },
       "FlennAndroidBridge : CreateDialogueAndGetResultBack : AndroidBridge",
       kPermissions + ".BuildAndroidNativeDialogue(\"AndroidBridge\", \"Title\", \"Message\", True, \"Yes\", \"No\", "
                      "\"Later\", \"DoWork\")"},
      {[] { FlennAndroidBridge::StartRecording(); }, "Zarn_StartRecording : Just before StartRecordingFromZarn",
       kRecording + ".StartRecordingFromZarn(False, 720, 30, \"AndroidBridge\", \"ScreenRecordingPermission\")"},
      {[] { FlennAndroidBridge::StopRecording(); }, "Zarn_StopRecording : Zarn", kRecording + ".StopRecordingFromZarn()"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the comparison below proves that the operation made exactly one
    // call.
    plugin().ClearCalls();
    engine::LogCapture log;
    c.operation();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{c.call});
    // An empty string begins with its terminator, so the HasPermission case takes the else branch
    // and demands that nothing at all was logged.
    if (*c.logLine) EXPECT_TRUE(log.Contains(LogLevel::Info, c.logLine)) << c.call;
    else EXPECT_TRUE(log.lines().empty()) << c.call;
  }

  // The settings dialogue asks first whether the permission is granted already.
  plugin().ClearCalls();
  // RECORD_AUDIO has no granted state here, so the check answers no and the dialogue call follows;
  // the next test grants it and sees the first call alone.
  FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(AndroidPermission::RECORD_AUDIO, nullptr);
  EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                             kPermissions + ".hasPermission(\"android.permission.RECORD_AUDIO\")",
                             kPermissions + ".ShowDialogAndReDirectToSettings(\"android.permission.RECORD_AUDIO\", "
                                            "\"AndroidBridge\")"}));
}

TEST_F(FlennAndroidBridgeTest, TheSettingsDialogueForAGrantedPermissionOnlyLogs) {
  MakeBridge();
  plugin().SetPermission("RECORD_AUDIO", engine::PermissionState::Granted);
  plugin().ClearCalls();
  int denied = 0;
  engine::LogCapture log;
  FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(AndroidPermission::RECORD_AUDIO,
                                                                 [&](const std::string&) { ++denied; });
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "FlennAndroidBridge : CheckPermissionAndReDirectToSettingsScreen : AndroidBridge");
  EXPECT_EQ(log.lines()[1].text, "Why did you evn come here you already have permission");
  EXPECT_EQ(CallTexts(), std::vector<std::string>{kPermissions + ".hasPermission(\"android.permission.RECORD_AUDIO\")"});
  // With the permission granted the callback is not even stored, so the denial sent next finds
  // nothing to run and the count stays 0.
  EXPECT_FALSE(FlennAndroidBridge::deniedByUserCallBack);
  Answer("OnDeniedPermissionByUser", "no");
  EXPECT_EQ(denied, 0);
}

TEST_F(FlennAndroidBridgeTest, AnAnswerRunsItsCallbackOnceAndForgetsEveryPendingOne) {
  MakeBridge();
  std::vector<std::string> ran;
  // Two questions are pending at once. The answer to the camera request also drops this denial
  // callback, which is why the later OnDeniedPermissionByUser runs nothing.
  FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(
      AndroidPermission::READ_EXTERNAL_STORAGE, [&](const std::string& text) { ran.push_back("denied " + text); });
  FlennAndroidBridge::RequestPremission(
      AndroidPermission::CAMERA, [&] { ran.push_back("permit"); }, [&] { ran.push_back("not permit"); });

  // Capturing starts after both requests, so the two lines counted below belong to the answer
  // alone: its own line, then the reset.
  engine::LogCapture log;
  Answer("NotPermit");
  EXPECT_EQ(ran, std::vector<std::string>{"not permit"});
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "FlennAndroidBridge : NotPermit : AndroidBridge");
  EXPECT_EQ(log.lines()[1].text, "FlennAndroidBridge : ResetCallBacks : AndroidBridge");

  // Nothing is pending any more: further answers run nothing.
  Answer("NotPermit");
  Answer("OnPermit");
  Answer("OnDeniedPermissionByUser", "android.permission.READ_EXTERNAL_STORAGE");
  EXPECT_EQ(ran, std::vector<std::string>{"not permit"});
  // The answer's text is logged even though no callback was left to receive it.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "FlennAndroidBridge : android.permission.READ_EXTERNAL_STORAGE"));

  // The dialogue's button answer also clears what was pending.
  FlennAndroidBridge::RequestPremission(AndroidPermission::CAMERA, [&] { ran.push_back("permit"); }, nullptr);
  Answer("OnDdialogueButtonClicked", "positive");
  Answer("OnPermit");
  EXPECT_EQ(ran, std::vector<std::string>{"not permit"});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "FlennAndroidBridge : positive"));
}

TEST_F(FlennAndroidBridgeTest, ACallbackThatAsksAgainKeepsItsNewCallbacks) {
  MakeBridge();
  std::vector<std::string> ran;
  // The camera callback stores the audio callback while the first answer is still being handled.
  // Clearing the pending callbacks after running one would erase it, so the bridge has to clear
  // first; the second OnPermit then reaches "audio".
  FlennAndroidBridge::RequestPremission(
      AndroidPermission::CAMERA,
      [&] {
        ran.push_back("camera");
        FlennAndroidBridge::RequestPremission(AndroidPermission::RECORD_AUDIO, [&] { ran.push_back("audio"); }, nullptr);
      },
      nullptr);
  Answer("OnPermit");
  Answer("OnPermit");
  EXPECT_EQ(ran, (std::vector<std::string>{"camera", "audio"}));
}

TEST_F(FlennAndroidBridgeTest, TheRecordingAnswerRaisesWhetherItStarted) {
  MakeBridge();
  std::vector<bool> started;
  FlennAndroidBridge::recordingStartState.Add(this, [&](bool s) { started.push_back(s); });
  // Only a text that reads as the whole number 1 means started: " 1 " passes with its spaces,
  // while "1.0", "2", "yes" and the empty text all count as not started.
  for (const char* text : {"1", "0", "", "yes", "1.0", "2", " 1 "}) Answer("ScreenRecordingPermission", text);
  EXPECT_EQ(started, (std::vector<bool>{true, false, false, false, false, false, true}));
}

TEST_F(FlennAndroidBridgeTest, TheSimulatedUserAnswersEveryCallThatWaitsForAnAnswer) {
  MakeBridge();
  // With choices set, the plugin itself sends the answers that other tests send by hand. They
  // still arrive in a world step, so each question below is followed by one before the next is
  // asked.
  engine::PluginUserChoices choices;
  choices.request["CAMERA"] = engine::PermissionState::Granted;
  choices.acceptSettingsDialog = false;
  choices.dialogueButton = "positive";
  choices.acceptRecording = true;
  plugin().SetUserChoices(choices);
  std::vector<std::string> ran;
  std::vector<bool> started;
  FlennAndroidBridge::recordingStartState.Add(this, [&](bool s) { started.push_back(s); });

  FlennAndroidBridge::RequestPremission(AndroidPermission::CAMERA, [&] { ran.push_back("permit"); },
                                        [&] { ran.push_back("not permit"); });
  world.Step();
  // The simulated grant also changes the plugin's permission state, not just the answer it sends.
  EXPECT_TRUE(FlennAndroidBridge::HasPermission(AndroidPermission::CAMERA));
  FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(
      AndroidPermission::RECORD_AUDIO, [&](const std::string& text) { ran.push_back("denied " + text); });
  world.Step();
  FlennAndroidBridge::StartRecording();
  world.Step();
  engine::LogCapture log;
  FlennAndroidBridge::CreateDialogueAndGetResultBack("T", "M", false, "Yes", "No", "Later");
  world.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"permit", "denied android.permission.RECORD_AUDIO"}));
  EXPECT_EQ(started, std::vector<bool>{true});
  EXPECT_TRUE(plugin().recording());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "FlennAndroidBridge : positive"));
  FlennAndroidBridge::StopRecording();
  // Stopping takes effect within the call; no answer and no step are needed.
  EXPECT_FALSE(plugin().recording());
}

TEST_F(FlennAndroidBridgeTest, MissingClassesMakeNoCall) {
  // Both classes are taken away before the bridge is made, because it sets up its permission
  // manager as it awakes.
  plugin().SetClassAvailable(kRecording, false);
  plugin().SetClassAvailable(kPermissions, false);
  MakeBridge();
  plugin().ClearCalls();
  engine::LogCapture log;
  FlennAndroidBridge::StartRecording();
  FlennAndroidBridge::StopRecording();
  EXPECT_FALSE(FlennAndroidBridge::HasPermission(AndroidPermission::CAMERA));
  FlennAndroidBridge::RequestPremission(AndroidPermission::CAMERA, nullptr, nullptr);
  EXPECT_TRUE(plugin().calls().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "REC - Class not FOUND!"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Class not FOUND!"));
  // The class is looked up before this line is written, so a missing class leaves the warning and
  // not the announcement of a start.
  EXPECT_FALSE(log.Contains("Zarn_StartRecording : Just before StartRecordingFromZarn"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "FlennAndroidBridge : no plugin class " + kPermissions + " for hasPermission"));
}

}  // namespace
