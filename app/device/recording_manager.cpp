/*
 * Runs the record button as a small state machine over FlennAndroidBridge. ToggleRecording picks
 * stop or start; a start runs as a routine that parks until StartSuccessHandle, called through the
 * bridge's static recordingStartState, stores the answer in two grant flags. Only that routine
 * sets isRecording_, and StopRec clears it. Start must have subscribed the manager first, since
 * StartRec and StopRec do nothing while isInitialized_ is false.
 */
#include "app/device/recording_manager.h"

#include <utility>

#include "app/device/flenn_android_bridge.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "engine/content/resource_store.h"
#include "engine/render/camera.h"

namespace {

using FlennCube::FlennCubeSDK;

void ReleaseUnusedAssets() {
  if (engine::ResourceStore* store = engine::ResourceStore::Current()) store->ReleaseUnusedAssets();
}

}  // namespace

void RecordingManager::Awake() {
  // The first manager keeps the slot. A duplicate goes before its Start, so isInitialized_ is
  // still false and its OnDestroy has nothing to unsubscribe.
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void RecordingManager::Start() { Initialize(); }

void RecordingManager::Initialize() {
  FlennAndroidBridge::recordingStartState.Add(this, &RecordingManager::StartSuccessHandle);
  isInitialized_ = true;
}

void RecordingManager::OnDestroy() {
  // The bridge's notification is static and outlives the scene.
  if (isInitialized_) FlennAndroidBridge::recordingStartState.Remove(this, &RecordingManager::StartSuccessHandle);
}

// A press handles one missing permission and returns without setting the busy flag, so the next
// press counts at once. With both missing and then granted in turn, the first press asks for
// storage, the second for the microphone and the third starts recording.
void RecordingManager::ToggleRecording() {
  if (isBusy_) return;
  CancelInvoke("ResetBusyStatus");
  if (isRecording_) {
    isBusy_ = true;
    StopRec();
    return;
  }
  if (!FlennAndroidBridge::HasPermission(kStoragePermission)) {
    engine::Log::Info("Expects external storage permission");
    FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(kStoragePermission, nullptr);
    return;
  }
  if (!FlennAndroidBridge::HasPermission(AndroidPermission::RECORD_AUDIO)) {
    engine::Log::Info("Expects record audio permission");
    FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(AndroidPermission::RECORD_AUDIO, nullptr);
    return;
  }
  StartRec("Recording", nullptr);
  isBusy_ = true;
  Invoke("ResetBusyStatus", kStartBusySeconds);
}

// Checks both permissions again because callers can come here without ToggleRecording; a refused
// start never runs or stores the callback.
void RecordingManager::StartRec(const std::string& /*outputName*/, std::function<void()> OnRecordingComplete) {
  if (!FlennAndroidBridge::HasPermission(kStoragePermission)) {
    engine::Log::Info("Expected Write permissions");
    return;
  }
  if (!FlennAndroidBridge::HasPermission(AndroidPermission::RECORD_AUDIO)) {
    engine::Log::Info("Expected audio recording permissions");
    return;
  }
  if (isInitialized_ && !isRecording_) StartRoutine(StartRecAction(std::move(OnRecordingComplete)));
}

engine::Routine RecordingManager::StartRecAction(std::function<void()> OnRecordingComplete) {
  // Cleared before the request, so that an answer left from an earlier attempt cannot end the wait
  // below.
  userGrantDone_ = false;
  userGrantResult_ = false;
  FlennAndroidBridge::StartRecording();
  co_await engine::WaitUntil([this] { return userGrantDone_; });
  if (!userGrantResult_) co_return;
  // A second attempt still waiting when the answer came has nothing more to do.
  if (isRecording_) co_return;
  if (FlennCubeSDK* sdk = FlennCubeSDK::instance()) {
    sdk->RemoveMenuElement(sdk->viewSwitchButton);
    sdk->RemoveMenuElement(sdk->headsetCompatabilityButton);
  }
  if (auto* rotate = FlennCube::FlennCubeScreenRotateManager::instance()) rotate->LockToCurrentOrientation();
  // An empty argument, as ToggleRecording passes, leaves a callback already set on the field in
  // place.
  if (OnRecordingComplete) OnRecordingSaveComplete = std::move(OnRecordingComplete);
  isRecording_ = true;
  HandleRecStartSetup();
  co_await engine::NextFrame{};
}

void RecordingManager::StartSuccessHandle(bool isSuccess) {
  userGrantResult_ = isSuccess;
  userGrantDone_ = true;
}

void RecordingManager::HandleRecStartSetup() {
  engine::Log::Info("HandleRecStartSetup");
  if (ToggleSprite* button = RecordingButton.get()) button->SetState(true);
}

// Works without an SDK instance: the camera and menu steps are skipped, the rest still runs.
void RecordingManager::StopRec() {
  if (!isInitialized_ || !isRecording_) return;
  FlennAndroidBridge::StopRecording();
  FlennCubeSDK* sdk = FlennCubeSDK::instance();
  if (sdk && sdk->viewMode == FlennCubeSDK::ViewMode::FULLSCREEN) {
    if (engine::Camera* camera = engine::Camera::main()) camera->targetTexture = nullptr;
    if (engine::GameObject* recordingCamera = fullscreenRecordingCamera.get()) recordingCamera->SetActive(false);
  }
  if (auto* rotate = FlennCube::FlennCubeScreenRotateManager::instance()) rotate->UnlockCurrentOrientation();
  ReleaseUnusedAssets();
  if (sdk && !FlennCubeSDK::deviceIsTablet()) {
    sdk->AddMenuElement(sdk->viewSwitchButton, 3, false);
    sdk->AddMenuElement(sdk->headsetCompatabilityButton, 4, false);
  }
  // Must come before HandleRecSaveComplete: its callback may call StartRec, which refuses while
  // isRecording_ is true.
  isRecording_ = false;
  HandleRecSaveComplete();
}

void RecordingManager::HandleRecSaveComplete() {
  engine::Log::Info("HandleRecSaveComplete");
  CancelInvoke("ResetBusyStatus");
  // Scheduled before the callback runs, so the button's release does not depend on what the
  // callback does.
  Invoke("ResetBusyStatus", kStopBusySeconds);
  if (ToggleSprite* button = RecordingButton.get()) button->SetState(false);
  // Taken out before it runs, so that a callback starting the next recording keeps its own.
  if (std::function<void()> done = std::exchange(OnRecordingSaveComplete, nullptr)) done();
  ReleaseUnusedAssets();
}

void RecordingManager::ResetBusyStatus() {
  CancelInvoke("ResetBusyStatus");
  isBusy_ = false;
}
