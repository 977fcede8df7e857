/*
 * Drives the intro as a chain of callbacks, each step starting the next. WaitForSDKInit polls
 * until the SDK root is ready, BeginSequencer starts the splash, its end shows the title, the
 * title's choice leads to the permission pages, and their end switches the view if asked and
 * raises OnIntroSequenceComplete. The splash, title and permission handlers unsubscribe themselves
 * when they run, and a missing manager is passed over by calling the next handler directly. The
 * title's choice is kept in shouldSwitchMode until the permission pages are through.
 */
#include "app/startup/intro_sequencer.h"

#include "app/presentation/track_once.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/startup/permission_processor.h"
#include "app/startup/splash_screen_manager.h"
#include "app/startup/title_screen_manager.h"
#include "app/story/savable.h"
#include "engine/prefs/preference_store.h"

using FlennCube::FlennCubeSDK;

namespace {

// Passed to AddMenuElement when EndIntroSequence puts the view switch button back.
constexpr int kViewSwitchMenuPosition = 3;

}  // namespace

void IntroSequencer::Awake() {
  if (debug) Savable::Store().DeleteAll();
  // A second sequencer destroys its whole object and returns before touching s_instance, so the
  // first stays the one others find.
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void IntroSequencer::Start() {
  ListenForSdk();
  if (shouldAutoStart) StartIntroSequencer();
}

void IntroSequencer::OnDestroy() {
  if (FlennCubeSDK* sdk = FlennCubeSDK::instance(); sdk && listening)
    sdk->OnInitializationComplete.Remove(this, &IntroSequencer::SignalSDKReady);
}

void IntroSequencer::ListenForSdk() {
  // WaitForSDKInit calls this on each poll; the guard keeps it to one subscription.
  if (listening || flennCubeSDKReady) return;
  FlennCubeSDK* sdk = FlennCubeSDK::instance();
  if (!sdk) {
    engine::Log::Warning("IntroSequencer: no FlennCubeSDK in the scene; the intro waits for one");
    return;
  }
  if (sdk->initializationComplete()) {
    flennCubeSDKReady = true;
    return;
  }
  sdk->OnInitializationComplete.Add(this, &IntroSequencer::SignalSDKReady);
  listening = true;
}

void IntroSequencer::StartIntroSequencer() { StartRoutine(WaitForSDKInit()); }

engine::Routine IntroSequencer::WaitForSDKInit() {
  if (isIntroStart_) co_return;
  // Set before the first wait, so a second start ends above even while the first still waits for
  // the SDK.
  isIntroStart_ = true;
  co_await engine::WaitUntil{[this] {
    ListenForSdk();  // a root that came after the sequencer's first frame
    return flennCubeSDKReady;
  }};
  BeginSequencer();
}

void IntroSequencer::BeginSequencer() {
  if (FlennCubeSDK* sdk = FlennCubeSDK::instance()) sdk->RemoveMenuElement(sdk->viewSwitchButton);
  // Subscribed before the splash starts, because without a splash manager the title is shown
  // within this same call.
  if (TitleScreenManager* title = TitleScreenManager::instance())
    title->OnTitleSequenceComplete.Add(this, &IntroSequencer::HandleTitleSequenceComplete);
  SplashScreenManager* splash = SplashScreenManager::instance();
  if (!splash) {
    engine::Log::Warning("IntroSequencer: no SplashScreenManager; the title screen follows at once");
    HandleSplashSequenceComplete();
    return;
  }
  splash->OnSplashSequenceEnd.Add(this, &IntroSequencer::HandleSplashSequenceComplete);
  splash->StartSplashSequence();
}

void IntroSequencer::HandleSplashSequenceComplete() {
  if (SplashScreenManager* splash = SplashScreenManager::instance())
    splash->OnSplashSequenceEnd.Remove(this, &IntroSequencer::HandleSplashSequenceComplete);
  TitleScreenManager* title = TitleScreenManager::instance();
  if (!title) {
    engine::Log::Warning("IntroSequencer: no TitleScreenManager; the intro goes on in the current view");
    // false asks for no view switch; the permission pages still run.
    HandleTitleSequenceComplete(false);
    return;
  }
  title->ShowTitleScreen();
}

void IntroSequencer::HandleTitleSequenceComplete(bool shouldSwitchModeTp) {
  // One title choice per intro: the permission pages must not run twice.
  if (TitleScreenManager* title = TitleScreenManager::instance())
    title->OnTitleSequenceComplete.Remove(this, &IntroSequencer::HandleTitleSequenceComplete);
  shouldSwitchMode = shouldSwitchModeTp;
  FlennCube::PermissionProcessor* permissions = FlennCube::PermissionProcessor::instance();
  if (!permissions) {
    HandlePermissionProcessDone();
    return;
  }
  permissions->permissionProcessDone.Add(this, &IntroSequencer::HandlePermissionProcessDone);
  permissions->StartProcess();
}

void IntroSequencer::HandlePermissionProcessDone() {
  engine::Log::Warning("Process Should Done");
  if (FlennCube::PermissionProcessor* permissions = FlennCube::PermissionProcessor::instance())
    permissions->permissionProcessDone.Remove(this, &IntroSequencer::HandlePermissionProcessDone);
  if (shouldSwitchMode) {
    if (FlennCubeSDK* sdk = FlennCubeSDK::instance()) sdk->SwitchView();
  } else if (auto* rotation = FlennCube::FlennCubeScreenRotateManager::instance()) {
    rotation->SetOrientation(false);
  }
  EndIntroSequence();
}

void IntroSequencer::EndIntroSequence() {
  FlennCubeSDK* sdk = FlennCubeSDK::instance();
  // BeginSequencer took the button out of the menu; on a tablet it is not put back, so the view
  // switch stays out of the menu there.
  if (sdk && !FlennCubeSDK::deviceIsTablet()) sdk->AddMenuElement(sdk->viewSwitchButton, kViewSwitchMenuPosition, false);
  if (TrackOnce* gate = TrackOnce::instance()) gate->IntroDone();
  if (OnIntroSequenceComplete.HasSubscribers()) OnIntroSequenceComplete.Raise();
}
