/*
 * Walks the user through the camera permission, then storage and microphone. StartProcess starts
 * the Processing routine, which takes the pages in order and waits in WaitForDialog after each
 * request. Flags connect the parts: page buttons set proceed or skip, OnApplicationPause sets
 * isPopPause, and Update writes proceed while Temp_CheckCamera is on. Because the pages share
 * proceed, it is cleared before each of them waits on it.
 */
#include "app/startup/permission_processor.h"

#include "app/device/flenn_android_bridge.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/savable.h"
#include "engine/prefs/preference_store.h"

namespace FlennCube {

namespace {

constexpr float kBeforeDialogSeconds = 0.1f;
constexpr float kAfterDialogSeconds = 0.2f;

bool CameraGranted() { return FlennAndroidBridge::HasPermission(AndroidPermission::CAMERA); }

}  // namespace

void PermissionProcessor::Awake() {
  if (!instance()) s_instance = this;
}

void PermissionProcessor::Update() {
  // While this polling is on, proceed mirrors the permission itself, so only a real grant ends the
  // camera-disabled wait, not a button press.
  if (Temp_CheckCamera) proceed = CameraGranted();
}

void PermissionProcessor::OnApplicationPause(bool paused) { isPopPause = paused; }

void PermissionProcessor::OpenPhoneSetting() { FlennAndroidBridge::ReDirectToSettingsScreen(); }

void PermissionProcessor::StartProcess() {
  // Only the explaining page and its request depend on this marker; a camera refused earlier still
  // leads to the camera-disabled page.
  cameraAccessPop_ = Savable::Store().GetString(kCameraAccessKey) != kDone;
  StartRoutine(Processing());
}

void PermissionProcessor::Show(const engine::Ref<NoticePageManager>& page, bool visible) {
  if (NoticePageManager* p = page.get()) p->gameObject()->SetActive(visible);
}

engine::Routine PermissionProcessor::WaitForDialog() {
  // The app is paused a moment after the request; without this wait isPopPause could still be
  // false and the next line would pass at once. A dialog answered after 3 seconds ends the routine
  // at about 3.2; with no dialog it ends after about 0.3.
  co_await engine::WaitForSeconds{kBeforeDialogSeconds};
  co_await engine::WaitUntil{[this] { return !isPopPause; }};
  co_await engine::WaitForSeconds{kAfterDialogSeconds};
}

engine::Routine PermissionProcessor::Processing() {
  // Camera: explained once per install; the request is made whatever the page's answer.
  proceed = false;
  if (cameraAccessPop_ && !CameraGranted()) {
    if (NoticePageManager* page = Page_CameraAccess.get()) {
      Show(Page_CameraAccess, true);
      page->doneButton.Add(this, &PermissionProcessor::Btn_DoneAction);
      co_await engine::WaitUntil{[this] { return proceed; }};
      // Read again, as the page may be gone after the wait.
      if ((page = Page_CameraAccess.get())) page->doneButton.Remove(this, &PermissionProcessor::Btn_DoneAction);
    }
    proceed = false;
    FlennAndroidBridge::RequestPremission(AndroidPermission::CAMERA, nullptr, nullptr);
    co_await engine::WaitForRoutine{StartRoutine(WaitForDialog())};
    Savable::Store().SetString(kCameraAccessKey, kDone);
    Show(Page_CameraAccess, false);
  }

  // Without the camera the story cannot run: wait here until the user grants it in the settings.
  cameraDisabledPop_ = !CameraGranted();
  if (cameraDisabledPop_) {
    NoticePageManager* page = Page_CameraDisabled.get();
    Show(Page_CameraDisabled, true);
    if (page) page->doneButton.Add(this, &PermissionProcessor::OpenPhoneSetting);
    Temp_CheckCamera = true;
    co_await engine::WaitUntil{[this] { return proceed; }};
    // Stopped before proceed is cleared: Update would otherwise set it to true again and the
    // storage page would pass without a press.
    Temp_CheckCamera = false;
    if ((page = Page_CameraDisabled.get())) page->doneButton.Remove(this, &PermissionProcessor::OpenPhoneSetting);
    proceed = false;
    co_await engine::NextFrame{};
    Show(Page_CameraDisabled, false);
  }

  // Storage and microphone: asked together, and never again once storage was refused.
  photoAccessPop_ = !FlennAndroidBridge::WasDeniedOnce(AndroidPermission::READ_EXTERNAL_STORAGE) &&
                    !FlennAndroidBridge::HasPermission(AndroidPermission::READ_EXTERNAL_STORAGE);
  if (photoAccessPop_) {
    skip = false;
    proceed = false;
    NoticePageManager* page = Page_PhotoAccess.get();
    Show(Page_PhotoAccess, true);
    // Without a page there is no skip button, so both requests go out directly.
    if (page) {
      page->doneButton.Add(this, &PermissionProcessor::Btn_DoneAction);
      page->actionButton.Add(this, &PermissionProcessor::SkipAction);
      co_await engine::WaitUntil{[this] { return proceed || skip; }};
    }
    proceed = false;
    if (!skip) {
      FlennAndroidBridge::RequestPremission(AndroidPermission::READ_EXTERNAL_STORAGE, nullptr, nullptr);
      co_await engine::WaitForRoutine{StartRoutine(WaitForDialog())};
      FlennAndroidBridge::RequestPremission(AndroidPermission::RECORD_AUDIO, nullptr, nullptr);
      co_await engine::WaitForRoutine{StartRoutine(WaitForDialog())};
    }
    if ((page = Page_PhotoAccess.get())) {
      page->doneButton.Remove(this, &PermissionProcessor::Btn_DoneAction);
      page->actionButton.Remove(this, &PermissionProcessor::SkipAction);
    }
    Savable::Store().SetString(kPhotoAccessKey, kDone);
    Show(Page_PhotoAccess, false);
  }

  // Listeners hear the end before the object is destroyed. Save then keeps the stored markers, and
  // InitArdex comes last, once the camera has been granted.
  if (permissionProcessDone.HasSubscribers()) permissionProcessDone.Raise();
  world()->Destroy(gameObject());
  Savable::Store().Save();
  if (FlennCubeSDK* sdk = FlennCubeSDK::instance()) sdk->InitArdex();
}

}  // namespace FlennCube
