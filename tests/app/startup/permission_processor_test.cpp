/*
 * Runs the permission process against a scripted device: Choose sets how the user will answer
 * requests, SetPermission sets what is already decided, and StartProcess brings up the SDK root
 * and then the processor. Tests confirm or skip pages by calling their button handlers and step
 * time to let answers arrive. They check which pages showed, which permissions were asked for, and
 * that the process ended once with the AR layer started.
 */
#include "app/startup/permission_processor.h"

#include <gtest/gtest.h>

#include "tests/app/startup/startup_world.h"

namespace {

using FlennCube::NoticePageManager;
using FlennCube::PermissionProcessor;
using startup_test::PermissionState;

class PermissionProcessorTest : public startup_test::StartupWorld {
 protected:
  PermissionProcessorTest() {
    cameraPage = MakePage("CameraAccess");
    disabledPage = MakePage("CameraDisabled");
    photoPage = MakePage("PhotoAccess");
  }
  // The SDK root is up (without the camera it has not started the AR layer), then the processor.
  void StartProcess() {
    // A test may have started the root itself to look at it first; it must not be started twice.
    if (!sdkObject->activeSelf()) StartSdk();
    engine::GameObject* go = world.CreateGameObject("Permissions");
    go->SetActive(false);
    processor = go->AddComponent<PermissionProcessor>();
    processor->Page_CameraAccess = cameraPage;
    processor->Page_CameraDisabled = disabledPage;
    processor->Page_PhotoAccess = photoPage;
    go->SetActive(true);
    // The listener has to be in place before StartProcess, because with everything granted the
    // process ends inside that call and a later listener would miss it.
    processor->permissionProcessDone.Add(this, [this] {
      ++done;
      arStartedAtDone = sdk->ardexInited();
    });
    processor->StartProcess();
  }
  void Choose(PermissionState camera, PermissionState storage, PermissionState audio) {
    engine::PluginUserChoices choices;
    choices.request = {{"CAMERA", camera}, {"READ_EXTERNAL_STORAGE", storage}, {"RECORD_AUDIO", audio}};
    // Whatever the request's answer, a visit to the phone's settings ends with the camera granted.
    choices.settings = {{"CAMERA", PermissionState::Granted}};
    // Each answer takes half a second of simulated time, so the tests step well past that before
    // they check.
    choices.screenSeconds = 0.5f;
    plugin().SetUserChoices(choices);
  }
  void GrantAll() {
    for (const char* p : {"CAMERA", "READ_EXTERNAL_STORAGE", "RECORD_AUDIO"}) SetPermission(p, PermissionState::Granted);
  }

  NoticePageManager *cameraPage, *disabledPage, *photoPage;
  PermissionProcessor* processor = nullptr;
  int done = 0;
  // Starts as true, so the check for false also fails if the done notification never came.
  bool arStartedAtDone = true;
};

TEST_F(PermissionProcessorTest, EverythingGrantedShowsNoPageAndEndsInsideStartProcess) {
  StartSdk();
  // The camera is not granted yet, so the root came up without AR; this shows that the later start
  // is the processor's doing.
  ASSERT_FALSE(sdk->ardexInited());
  GrantAll();
  StartProcess();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(arStartedAtDone) << "the AR layer starts after the done notification";
  EXPECT_TRUE(sdk->ardexInited());
  EXPECT_FALSE(Shown(cameraPage) || Shown(disabledPage) || Shown(photoPage));
  EXPECT_EQ(Calls("requestPermission"), 0);
  world.Step();
  EXPECT_FALSE(PermissionProcessor::instance()) << "the processor's object is gone after the frame";
}

TEST_F(PermissionProcessorTest, FirstStartGrantedRunsCameraThenStoragePages) {
  Choose(PermissionState::Granted, PermissionState::Granted, PermissionState::Denied);
  StartProcess();
  ASSERT_TRUE(Shown(cameraPage));
  StepFor(1);
  EXPECT_EQ(Calls("requestPermission"), 0) << "nothing is asked before the page is confirmed";
  cameraPage->Btn_DoneClick();
  // Long enough for the 0.5 s camera request to be answered and for the storage page to follow.
  StepFor(1.5f);
  EXPECT_EQ(Requests("CAMERA"), 1);
  EXPECT_FALSE(Shown(cameraPage));
  EXPECT_FALSE(Shown(disabledPage));
  EXPECT_EQ(prefs().GetString("PBSDK_cameraAccessPop"), "done");
  ASSERT_TRUE(Shown(photoPage));
  photoPage->Btn_DoneClick();
  // Confirming this one page leads to two requests, storage and microphone, so two answers have to
  // fit in this time.
  StepFor(3);
  EXPECT_EQ(Requests("READ_EXTERNAL_STORAGE"), 1);
  EXPECT_EQ(Requests("RECORD_AUDIO"), 1);
  EXPECT_EQ(prefs().GetString("PBSDK_photoAccessPop"), "done");
  EXPECT_EQ(done, 1) << "a refused microphone is accepted";
  EXPECT_TRUE(sdk->ardexInited());
}

TEST_F(PermissionProcessorTest, CameraDeniedWaitsOnTheDisabledPageUntilGrantedInSettings) {
  Choose(PermissionState::Denied, PermissionState::Granted, PermissionState::Granted);
  // Storage is already settled, so the camera is the only thing that can hold the process.
  SetPermission("READ_EXTERNAL_STORAGE", PermissionState::Granted);
  StartProcess();
  cameraPage->Btn_DoneClick();
  StepFor(1.5f);
  ASSERT_TRUE(Shown(disabledPage));
  // Waiting alone must change nothing: the process has no time limit on this page.
  StepFor(5);
  EXPECT_TRUE(Shown(disabledPage));
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(sdk->ardexInited());
  disabledPage->Btn_DoneClick();  // to the phone's settings, where the user grants the camera
  EXPECT_EQ(Calls("goToSettings"), 1);
  // Covers the half-second settings visit, after which the grant set up in Choose closes the page
  // and ends the process.
  StepFor(1);
  EXPECT_FALSE(disabledPage->gameObject()->activeSelf());
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(sdk->ardexInited());
}

TEST_F(PermissionProcessorTest, CameraDeniedForGoodGoesStraightToTheSettingsPage) {
  // Together with the Denied state this stands for a user who has seen the camera page and
  // refused, so asking again is skipped.
  prefs().SetString("PBSDK_cameraAccessPop", "done");
  SetPermission("CAMERA", PermissionState::Denied);
  SetPermission("READ_EXTERNAL_STORAGE", PermissionState::Granted);
  StartProcess();
  EXPECT_FALSE(Shown(cameraPage));
  EXPECT_TRUE(Shown(disabledPage));
  EXPECT_EQ(Requests("CAMERA"), 0);
  SetPermission("CAMERA", PermissionState::Granted);  // granted behind the app's back
  // No button is pressed: the processor must notice the changed permission by itself within two
  // frames.
  world.Step();
  world.Step();
  EXPECT_FALSE(Shown(disabledPage));
  EXPECT_EQ(done, 1);
}

TEST_F(PermissionProcessorTest, SkippedStoragePageAsksNothingAndShowsAgainNextStart) {
  SetPermission("CAMERA", PermissionState::Granted);
  StartProcess();
  ASSERT_TRUE(Shown(photoPage));
  // The action button is the way to skip here. The page is still recorded as done, although no
  // permission was asked for.
  photoPage->Btn_ActionClick();
  StepFor(0.5f);
  EXPECT_EQ(Calls("requestPermission"), 0);
  EXPECT_EQ(prefs().GetString("PBSDK_photoAccessPop"), "done");
  EXPECT_FALSE(Shown(photoPage));
  EXPECT_EQ(done, 1);
  // Lets the finished processor's object go before the next one is created.
  world.Step();

  // The next start decides by the permission state alone.
  engine::GameObject* go = world.CreateGameObject("Permissions2");
  // Only the storage page is assigned, as the camera is already granted. Storage was never
  // answered, so the page shows again despite the stored "done".
  auto* again = go->AddComponent<PermissionProcessor>();
  again->Page_PhotoAccess = photoPage;
  again->StartProcess();
  EXPECT_TRUE(again->photoAccessPop());
  EXPECT_TRUE(Shown(photoPage));
}

TEST_F(PermissionProcessorTest, StorageDeniedOnceNeverShowsTheStoragePage) {
  SetPermission("CAMERA", PermissionState::Granted);
  // Denied differs from never asked: an untouched storage permission brings up the page, a refused
  // one is accepted and the process ends.
  SetPermission("READ_EXTERNAL_STORAGE", PermissionState::Denied);
  StartProcess();
  EXPECT_FALSE(Shown(photoPage));
  EXPECT_EQ(done, 1);
}

TEST_F(PermissionProcessorTest, FirstProcessorStaysTheInstance) {
  GrantAll();
  StartProcess();
  // No frame has run since the process ended, so the first processor's object still exists when
  // the second is added.
  auto* second = world.CreateGameObject("Second")->AddComponent<PermissionProcessor>();
  EXPECT_NE(PermissionProcessor::instance(), second);
}

}  // namespace
