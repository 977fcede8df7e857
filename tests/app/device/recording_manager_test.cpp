/*
 * Runs the recording manager inside a headless SDK world and checks what a press, a plugin answer
 * and a stop do to the shell. A test calls ToggleRecording, counts the start and stop calls that
 * the headless plugin logged, sends the plugin's reply with Answer, then looks at the menu
 * entries, rotation lock, button sprite and cameras. Busy times matter to the order: a second
 * press counts only after Wait has run past them. The static recordingStartState is shared between
 * tests, so the fixture clears it at both ends.
 */
#include "app/device/recording_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/device/register_device.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "engine/render/render_texture.h"
#include "tests/app/sdk/sdk_root_world.h"

namespace {

using engine::LogLevel;
using engine::PermissionState;

const std::string kRecordingClass(FlennAndroidBridge::RecordingClassName);

// The SDK root of the shell tests with a recorder beside it, the record button's two sprites and a
// fullscreen recording camera. Storage and microphone are granted unless a test says otherwise.
class RecordingManagerTest : public sdk_shell_test::SdkRootWorld {
 protected:
  RecordingManagerTest() {
    RegisterDeviceComponents(registry);
    // Cleared before the recorder exists, so that listeners left by an earlier test cannot disturb
    // the count of exactly one checked in the last test.
    FlennAndroidBridge::recordingStartState.Clear();
    Grant("WRITE_EXTERNAL_STORAGE");
    Grant("READ_EXTERNAL_STORAGE");
    Grant("RECORD_AUDIO");
    buttonImage = recording->gameObject()->AddComponent<engine::Image>();
    sprite = recording->gameObject()->AddComponent<ToggleSprite>();
    // Both sprites are set already: their initialisers in the class run before this body, though
    // they are declared further down.
    sprite->onSprite = onSprite;
    sprite->offSprite = offSprite;
    recordingCamera = world.CreateGameObject("RecordingCamera");
    recorder = world.CreateGameObject("Recorder")->AddComponent<RecordingManager>();
    recorder->RecordingButton = sprite;
    recorder->fullscreenRecordingCamera = recordingCamera;
  }
  ~RecordingManagerTest() override { FlennAndroidBridge::recordingStartState.Clear(); }

  // Also takes a permission away, when a test passes Denied.
  void Grant(const char* permission, PermissionState state = PermissionState::Granted) {
    platform->headlessDevicePlugin()->SetPermission(permission, state);
  }
  int Calls(const std::string& method) const {
    int n = 0;
    // The plugin's list holds calls to other classes too, so the class has to match as well as the
    // method.
    for (const auto& c : platform->headlessDevicePlugin()->calls())
      if (c.className == kRecordingClass && c.method == method) ++n;
    return n;
  }
  int StartCalls() const { return Calls("StartRecordingFromZarn"); }
  int StopCalls() const { return Calls("StopRecordingFromZarn"); }
  // The plugin's start answer, delivered in the next frame.
  void Answer(const char* text) {
    platform->headlessDevicePlugin()->SendMessage("FlennAndroidBridge", "ScreenRecordingPermission", text);
    world.Step();
  }
  void Wait(float seconds) {
    // Time moves in whole steps of 0.1 s, so a wait can run over: 0.25 takes three steps, 0.3 s.
    // The tests leave margins around the busy times for this.
    for (float t = 0; t < seconds; t += 0.1f) world.Step(0.1f);
  }
  // Started, pressed, answered "1", and past the start's busy time.
  void StartRecording() {
    recorder->ToggleRecording();
    Answer("1");
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_TRUE(recorder->isRecording());
    Wait(RecordingManager::kStartBusySeconds + 0.1f);
  }

  engine::Image* buttonImage = nullptr;
  ToggleSprite* sprite = nullptr;
  engine::GameObject* recordingCamera = nullptr;
  RecordingManager* recorder = nullptr;
  // Tests compare sprites by pointer, so the on and off states need two separate objects.
  std::shared_ptr<engine::Sprite> onSprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
  std::shared_ptr<engine::Sprite> offSprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
};

TEST_F(RecordingManagerTest, TheStartAnswerFreezesTheShellAndAStopRestoresIt) {
  StartSdk();
  ASSERT_TRUE(recorder->isInitialized());
  EXPECT_EQ(RecordingManager::instance(), recorder);
  // The slots are noted before the freeze, to be compared after the stop.
  const int viewSlot = SlotOf(viewSwitch), headsetSlot = SlotOf(headset);

  engine::LogCapture log;
  recorder->ToggleRecording();
  EXPECT_EQ(StartCalls(), 1);
  world.Step();
  world.Step();
  EXPECT_FALSE(recorder->isRecording()) << "nothing changes before the plugin's answer";
  EXPECT_TRUE(Interactable(viewSwitch));

  Answer("1");
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleRecStartSetup"));
  // The freeze covers the two view entries; the recording entry has to stay usable, since the same
  // button stops the recording.
  EXPECT_FALSE(Interactable(viewSwitch));
  EXPECT_FALSE(Interactable(headset));
  EXPECT_TRUE(Interactable(flashlight));
  EXPECT_TRUE(Interactable(recording));
  EXPECT_TRUE(FlennCube::FlennCubeScreenRotateManager::instance()->isLockedMode());
  EXPECT_EQ(buttonImage->sprite, onSprite);

  Wait(RecordingManager::kStartBusySeconds + 0.1f);
  // Gives the stop a texture to clear; otherwise the null check below could pass without the stop
  // having done anything.
  camera->targetTexture = std::make_shared<engine::RenderTexture>(4, 4);
  recorder->ToggleRecording();
  // Unlike a start, a stop waits for no answer: the checks from here on hold without another world
  // step.
  EXPECT_EQ(StopCalls(), 1);
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleRecSaveComplete"));
  EXPECT_TRUE(Interactable(viewSwitch));
  EXPECT_TRUE(Interactable(headset));
  EXPECT_EQ(SlotOf(viewSwitch), viewSlot) << "a restored entry keeps its slot";
  EXPECT_EQ(SlotOf(headset), headsetSlot);
  EXPECT_FALSE(FlennCube::FlennCubeScreenRotateManager::instance()->isLockedMode());
  EXPECT_EQ(buttonImage->sprite, offSprite);
  EXPECT_EQ(camera->targetTexture, nullptr) << "the fullscreen view renders to the screen again";
  EXPECT_FALSE(recordingCamera->activeSelf());
}

TEST_F(RecordingManagerTest, PressesAreIgnoredWhileBusy) {
  StartSdk();
  // Two presses within the start's busy time: one attempt.
  recorder->ToggleRecording();
  // Half a second short of the end of the busy time; the one-second wait further down then ends
  // half a second past it.
  Wait(RecordingManager::kStartBusySeconds - 0.5f);
  recorder->ToggleRecording();
  EXPECT_EQ(StartCalls(), 1);
  EXPECT_TRUE(recorder->isBusy());

  // No answer at all: after the busy time a press makes a new attempt, and one answer serves both.
  Wait(1.0f);
  EXPECT_FALSE(recorder->isBusy());
  recorder->ToggleRecording();
  EXPECT_EQ(StartCalls(), 2);
  // One answer after two attempts must be enough to start the recording.
  Answer("1");
  ASSERT_TRUE(recorder->isRecording());

  // A stop, then a press within the stop's busy time: ignored, the recorder stays off.
  Wait(RecordingManager::kStartBusySeconds + 0.1f);
  // The wait just before lets the start's busy time run out, or this press would be ignored
  // instead of stopping.
  recorder->ToggleRecording();
  EXPECT_EQ(StopCalls(), 1);
  Wait(RecordingManager::kStopBusySeconds - 0.5f);
  recorder->ToggleRecording();
  // Still 2: the ignored press reached neither the start nor the stop. The third start goes out
  // once the stop's busy time is over.
  EXPECT_EQ(StartCalls(), 2);
  EXPECT_FALSE(recorder->isRecording());
  Wait(1.0f);
  recorder->ToggleRecording();
  EXPECT_EQ(StartCalls(), 3);
}

TEST_F(RecordingManagerTest, ARefusedStartChangesNothing) {
  StartSdk();
  // Anything but "1" among these counts as a refusal, including an empty answer.
  for (const char* answer : {"0", "yes", ""}) {
    recorder->ToggleRecording();
    Answer(answer);
    EXPECT_FALSE(recorder->isRecording()) << answer;
    EXPECT_TRUE(Interactable(viewSwitch)) << answer;
    EXPECT_FALSE(FlennCube::FlennCubeScreenRotateManager::instance()->isLockedMode()) << answer;
    // Claims only that the button does not show the on sprite, not that the off sprite has been
    // set.
    EXPECT_NE(buttonImage->sprite, onSprite) << answer;
    // A refusal does not cut the busy time short, so the loop waits it out; otherwise the next
    // press would be ignored and the total of three starts missed.
    EXPECT_TRUE(recorder->isBusy()) << answer;
    Wait(RecordingManager::kStartBusySeconds + 0.1f);
    EXPECT_FALSE(recorder->isBusy()) << answer;
  }
  EXPECT_EQ(StartCalls(), 3);
}

TEST_F(RecordingManagerTest, AMissingPermissionExplainsItselfAndStartsNothing) {
  struct Case {
    const char* missing;
    const char* logLine;
    std::string dialogue;  // the permission the settings dialogue is opened for; empty: none
  };
  // The storage permission is the one the storage page asks for: without it the explanation
  // names it, whatever the write permission says.
  const Case cases[] = {
      {"RECORD_AUDIO", "Expects record audio permission", "android.permission.RECORD_AUDIO"},
      {"READ_EXTERNAL_STORAGE", "Expects external storage permission", "android.permission.READ_EXTERNAL_STORAGE"},
      {"READ_WRITE", "Expects external storage permission", "android.permission.READ_EXTERNAL_STORAGE"},
  };
  StartSdk();
  for (const Case& c : cases) {
    // Granting everything again keeps one case's denial out of the next.
    Grant("WRITE_EXTERNAL_STORAGE");
    Grant("READ_EXTERNAL_STORAGE");
    Grant("RECORD_AUDIO");
    // "READ_WRITE" is no permission but this table's mark for denying both storage permissions at
    // once.
    if (std::string(c.missing) == "READ_WRITE") {
      Grant("WRITE_EXTERNAL_STORAGE", PermissionState::Denied);
      Grant("READ_EXTERNAL_STORAGE", PermissionState::Denied);
    } else {
      Grant(c.missing, PermissionState::Denied);
    }
    // Without this the dialogue search and the start count would also see calls from earlier
    // cases.
    platform->headlessDevicePlugin()->ClearCalls();
    engine::LogCapture log;
    recorder->ToggleRecording();
    EXPECT_TRUE(log.Contains(LogLevel::Info, c.logLine)) << c.missing;
    std::string dialogue;
    for (const auto& call : platform->headlessDevicePlugin()->calls())
      if (call.method == "ShowDialogAndReDirectToSettings") dialogue = engine::PluginCallText(call.className, call.method, call.args);
    EXPECT_EQ(dialogue.empty(), c.dialogue.empty()) << c.missing;
    if (!c.dialogue.empty()) {
      // Searches within the call's text, so the rest of its wording does not matter.
      EXPECT_NE(dialogue.find(c.dialogue), std::string::npos) << c.missing << ": " << dialogue;
    }
    EXPECT_EQ(StartCalls(), 0) << c.missing;
    // This is also why the loop needs no Wait between its cases.
    EXPECT_FALSE(recorder->isBusy()) << "a refused press does not block the next one";
  }
}

TEST_F(RecordingManagerTest, WhatTheStoragePageGrantsIsEnoughWithoutTheWritePermission) {
  StartSdk();
  Grant("WRITE_EXTERNAL_STORAGE", PermissionState::Denied);
  engine::LogCapture log;
  recorder->ToggleRecording();
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Expects external storage permission"));
  EXPECT_EQ(StartCalls(), 1);
  Answer("1");
  EXPECT_TRUE(recorder->isRecording());
  recorder->StopRec();
  // StartRec holds to the same permissions as the press.
  Grant("READ_EXTERNAL_STORAGE", PermissionState::Denied);
  // The reverse of the first half: write granted and read denied, which must be refused.
  Grant("WRITE_EXTERNAL_STORAGE");
  recorder->StartRec("Recording", nullptr);
  // The log line ties the refusal to the permission; the start count, still 1 from the first half,
  // would not tell why.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Expected Write permissions"));
  EXPECT_EQ(StartCalls(), 1);
}

TEST_F(RecordingManagerTest, StartRecWhileRecordingDoesNothingAndTheCompletionRunsOnce) {
  StartSdk();
  int completions = 0;
  recorder->StartRec("ignored", [&] { ++completions; });
  Answer("1");
  ASSERT_TRUE(recorder->isRecording());
  // Adding 100 makes a wrong callback visible: if this one ran, the total would be 100 or more
  // instead of 1.
  recorder->StartRec("again", [&] { completions += 100; });
  EXPECT_EQ(StartCalls(), 1);
  recorder->StopRec();
  // The second stop must neither call the plugin again nor repeat the completion.
  recorder->StopRec();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(StopCalls(), 1);
}

TEST_F(RecordingManagerTest, AHeadsetStopKeepsTheHeadsetTexture) {
  // The device is held in landscape before the SDK starts and the view is switched.
  Hold(engine::ScreenOrientation::LandscapeLeft);
  StartSdk();
  sdk->SwitchView();
  world.Step();
  ASSERT_EQ(sdk->viewMode, FlennCube::FlennCubeSDK::ViewMode::HEADSET);
  auto headsetTexture = camera->targetTexture;
  // Without a texture here, the comparison after the stop would hold for null against null and
  // prove nothing.
  ASSERT_NE(headsetTexture, nullptr);
  StartRecording();
  recorder->ToggleRecording();
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_EQ(camera->targetTexture, headsetTexture);
  // The opposite of a stop in the fullscreen view, which clears the texture and turns this camera
  // off.
  EXPECT_TRUE(recordingCamera->activeSelf());
}

TEST_F(RecordingManagerTest, ATabletStopLeavesTheViewEntriesOut) {
  // Set before StartSdk, so the SDK starts up on this model.
  device().SetModel("iPad8,1");
  StartSdk();
  StartRecording();
  recorder->ToggleRecording();
  EXPECT_FALSE(recorder->isRecording());
  // A stop gives back the entries that the start froze, but here it must not bring the two view
  // entries into the menu.
  for (const MenuButton& entry : sdk->menuButtons()) {
    EXPECT_NE(entry.button.get(), viewSwitch);
    EXPECT_NE(entry.button.get(), headset);
  }
  EXPECT_EQ(SlotOf(viewSwitch), -1);
}

TEST_F(RecordingManagerTest, ASecondManagerGoesAndADestroyedOneStopsListening) {
  // A Ref reads as empty once its object is destroyed, where a raw pointer would dangle. The check
  // below needs no world step: the second manager's object goes while the component is being
  // added.
  engine::Ref<engine::GameObject> second = world.CreateGameObject("SecondRecorder");
  second->AddComponent<RecordingManager>();
  EXPECT_FALSE(second.get());
  EXPECT_EQ(RecordingManager::instance(), recorder);

  StartSdk();
  EXPECT_EQ(FlennAndroidBridge::recordingStartState.Count(), 1u);
  // `recorder` dangles after this line, so the remaining checks use static members alone.
  world.DestroyImmediate(recorder->gameObject());
  EXPECT_EQ(RecordingManager::instance(), nullptr);
  EXPECT_EQ(FlennAndroidBridge::recordingStartState.Count(), 0u);
}

}  // namespace
