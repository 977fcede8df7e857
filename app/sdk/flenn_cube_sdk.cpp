/*
 * Drives the SDK root from creation to teardown and owns the switch between the two views.
 * SwitchView flips the class-wide mode and takes one of two paths; the headset path ends in
 * FinishHeadsetViewSetup, either at once or after an orientation event has ended the wait for
 * landscape. waitingForLandscape_ is the shared state of that wait: it tells whether
 * HandleOrientationEvent is subscribed. The camera's target and its shape are changed together
 * through AimMainCamera, so the render texture must exist before the camera is aimed at it. AR
 * start-up runs beside this as a routine that polls the tracker frame by frame.
 */
#include "app/sdk/flenn_cube_sdk.h"

#include <cmath>

#include "app/device/flenn_android_bridge.h"
#include "app/remote/flenn_cube_core.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/lens_generator.h"
#include "app/sdk/sdk_requests.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standalone_input_module.h"

namespace FlennCube {

using engine::Screen;
using engine::ScreenOrientation;

namespace {

constexpr const char* kOwner = "FlennCubeSDK";

// Looked up anew at each use and not stored; null when no platform is running, so callers check
// the result.
engine::ArTracker* Tracker() {
  engine::Platform* platform = RunningPlatform(kOwner);
  return platform ? &platform->arTracker() : nullptr;
}

// Moves the button's parent, not the button itself. A missing button, parent or RectTransform
// leaves the layout as it is.
void AnchorParent(const engine::Ref<engine::Transform>& button, float x, float y) {
  engine::Transform* t = button.get();
  engine::Transform* holder = t ? t->parent() : nullptr;
  if (!holder) return;
  if (auto* rect = holder->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(engine::Vector2(x, y));
}

}  // namespace

void FlennCubeSDK::ResetStaticState() {
  s_currentViewMode = ViewMode::FULLSCREEN;
  s_deviceIsTablet = false;
}

// The model name decides first, so an iPhone is never measured. The density test is written as a
// negation so that NaN is refused along with zero and negative values.
bool FlennCubeSDK::IsTablet(const std::string& model, int width, int height, float dpi) {
  if (model.find("iPad") != std::string::npos) return true;
  if (model.find("iPhone") != std::string::npos) return false;
  // An unknown density would make every screen infinitely large.
  if (!(dpi > 0) || !std::isfinite(dpi)) return false;
  // Pixels over density give inches: 1600 x 2560 at 320 dpi is 5 x 8 inches, a diagonal of about
  // 9.4, so a tablet; 1080 x 2400 at 400 dpi is 2.7 x 6, about 6.6, so not.
  float w = static_cast<float>(width) / dpi;
  float h = static_cast<float>(height) / dpi;
  return std::sqrt(w * w + h * h) >= kTabletDiagonalInches;
}

void FlennCubeSDK::Awake() {
  // A second root removes itself before it touches s_instance, and returns so that it adds no
  // second orientation manager.
  if (instance() && instance() != this) {
    world()->DestroyImmediate(this);
    return;
  }
  s_instance = this;
  // Only raises the flag: a later scene that measures differently does not clear it.
  if (IsTablet(engine::Device::model(), Screen::width(), Screen::height(), Screen::dpi())) s_deviceIsTablet = true;
  deviceScreenWidth_ = Screen::width();
  deviceScreenHeight_ = Screen::height();
  LayoutCornerButtons();
  gameObject()->AddComponent<FlennCubeScreenRotateManager>();
}

void FlennCubeSDK::LayoutCornerButtons() {
  // The screen may be in either hold when Awake reads its size, so both orders of the same two
  // numbers are tested.
  bool tallNotch = (deviceScreenWidth_ == 2436 && deviceScreenHeight_ == 1125) ||
                   (deviceScreenWidth_ == 1125 && deviceScreenHeight_ == 2436);
  float x = tallNotch ? 135.0f : 90.0f;
  // One inset serves both corners, mirrored by the sign: 135 places the menu holder at x 135 and
  // the recording holder at x -135.
  AnchorParent(menuButton, x, -65.0f);
  AnchorParent(recordingButton, -x, -65.0f);
}

void FlennCubeSDK::Start() {
  if (!confFile) {
    engine::Log::Error("A FlennConfigurationFile was not found");
  } else if (FlennCubeCore* core = FlennCubeCore::instance()) {
    core->StartCore(confFile->chosenScaleFactor);
  } else {
    engine::Log::Warning("FlennCubeSDK: no FlennCubeCore to take the cube scale " +
                         engine::ToText(confFile->chosenScaleFactor));
  }
  world()->SetTargetFrameRate(kTargetFrameRate);
  if (FlennCubeScreenRotateManager* rotation = FlennCubeScreenRotateManager::instance())
    rotation->OnOrientationEvent.Add(this, &FlennCubeSDK::HandleCanvasScalerOnOrientation);
  EnsureEventSystem();
  Initialize();
  // Once is enough for both holds, because the limits are derived from the screen's long and short
  // sides.
  InitValidClick();
}

void FlennCubeSDK::EnsureEventSystem() {
  // Matched by name alone: an object already called this is used as it stands, whatever components
  // it has.
  if (world()->Find(kEventSystemName)) return;
  engine::GameObject* events = world()->CreateGameObject(kEventSystemName);
  events->AddComponent<engine::EventSystem>();
  events->AddComponent<engine::StandaloneInputModule>();
}

void FlennCubeSDK::Initialize() {
  InitArdex();
  if (engine::CanvasScaler* scaler = canvasScaler.get()) {
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::ShorterSide;
    scaler->referenceResolution = engine::Vector2(kCanvasReferenceWidth, kCanvasReferenceHeight);
  }
  RegisterMenuEntries();
  engine::Camera* camera = engine::Camera::main();
  arCameraRef = camera ? camera->transform() : nullptr;
  viewMode = s_currentViewMode;
  // Must come before AimMainCamera(true) below, which would otherwise hand the camera a null
  // target, meaning the screen.
  if (!headsetViewRenderTexture) CreateRenderTexture();
  bool headset = s_currentViewMode == ViewMode::HEADSET;
  if (headset) AimMainCamera(true);
  if (engine::GameObject* rig = headsetViewSetup.get()) rig->SetActive(headset);
  // A scene reloaded in the headset view shows that view's icon, as a switch would have left it.
  if (engine::Image* icon = viewSwitchGraphic.get()) icon->sprite = headset ? headsetViewSprite : fullscreenSprite;
  engine::GameObject* reticleTemplate = reticlePrefab ? reticlePrefab->root() : nullptr;
  if (isUsingFlennReticle && !reticleInstance_ && reticleTemplate) {
    if (engine::Transform* cam = arCameraRef.get()) {
      engine::GameObject* reticle = world()->Instantiate(*reticleTemplate, cam);
      if (reticle) {
        // A zero local pose keeps the reticle at the camera's own origin and heading, whatever
        // pose the template was saved with.
        reticle->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
        reticle->transform()->SetLocalRotation(engine::Quaternion::identity());
      }
      reticleInstance_ = reticle;
    } else {
      engine::Log::Warning("FlennCubeSDK: no main camera to carry the reticle");
    }
  }
  // Set before the event is raised, so a listener that reads initializationComplete() inside its
  // callback already sees true.
  initializationComplete_ = true;
  if (OnInitializationComplete.HasSubscribers()) OnInitializationComplete.Raise();
}

void FlennCubeSDK::InitArdex() {
  if (ardexInited_ || !FlennAndroidBridge::HasPermission(AndroidPermission::CAMERA)) return;
  engine::ArTracker* tracker = Tracker();
  if (!tracker) return;
  // Set only after the permission and tracker checks, so a call that fails either one leaves a
  // later call free to start the library.
  ardexInited_ = true;
  tracker->Init();
  StartRoutine(InitArdexCamera());
}

engine::Routine FlennCubeSDK::InitArdexCamera() {
  engine::ArTracker* tracker = Tracker();
  while (tracker && tracker->initState() != engine::ArInitState::Initialized) {
    if (tracker->initState() == engine::ArInitState::Failed) {
      engine::Log::Error("FlennCubeSDK: the AR tracking library failed to initialise; the camera stays off");
      co_return;
    }
    co_await engine::NextFrame{};
    // The platform may have stopped while the routine was suspended, so the pointer from the
    // previous frame is not reused.
    tracker = Tracker();
  }
  if (!tracker) co_return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Error("FlennCubeSDK: no main camera to start the AR camera on");
    co_return;
  }
  engine::ArCamera* arCamera = camera->GetComponent<engine::ArCamera>();
  if (!arCamera) arCamera = camera->gameObject()->AddComponent<engine::ArCamera>();
  // Enabled whether found or just added, so a scene may carry the component switched off until the
  // tracker is ready.
  if (arCamera) arCamera->SetEnabled(true);
}

void FlennCubeSDK::CreateRenderTexture() {
  headsetViewRenderTexture = std::make_shared<engine::RenderTexture>(kRenderTextureWidth, kRenderTextureHeight, 24,
                                                                     engine::RenderTextureFormat::ARGB32);
  if (videoTexture) videoTexture->SetTexture(kVideoTextureSlot, headsetViewRenderTexture);
}

void FlennCubeSDK::SwitchView() {
  s_currentViewMode = s_currentViewMode == ViewMode::HEADSET ? ViewMode::FULLSCREEN : ViewMode::HEADSET;
  // Both copies of the mode change before the set-up and the event, so listeners read the new mode
  // from either.
  viewMode = s_currentViewMode;
  bool headset = viewMode == ViewMode::HEADSET;
  if (headset) SetToHeadsetView();
  else SetToFullscreenView();
  if (engine::Image* icon = viewSwitchGraphic.get()) icon->sprite = headset ? headsetViewSprite : fullscreenSprite;
  OnViewModeSwap.Raise(headset);
}

void FlennCubeSDK::AimMainCamera(bool atHeadsetTexture) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  camera->targetTexture = atHeadsetTexture ? headsetViewRenderTexture : nullptr;
  // The fitting shape depends on the target just set, so this has to follow the assignment.
  FitMainCameraToEyes();
}

void FlennCubeSDK::FitMainCameraToEyes() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const LensGenerator* lens = LensGenerator::instance();
  const engine::Vector2 eye = lens ? lens->dimensions() : engine::Vector2(1, 1);
  // A zero height yields 0, which the test below turns into ResetAspect. Square eyes give 1, as
  // does the 1 x 1 fallback without a lens, in place of the texture's 1488 / 750, about 1.98.
  const float shape = eye.y > 0 ? eye.x / eye.y : 0.0f;
  // The texture must be non-null first: before it is made, a camera drawing to the screen has a
  // null target too, and the two would compare equal.
  const bool onEyes = headsetViewRenderTexture && camera->targetTexture == headsetViewRenderTexture;
  if (onEyes && shape > 0 && std::isfinite(shape)) camera->SetAspect(shape);
  else camera->ResetAspect();
}

void FlennCubeSDK::SetToFullscreenView() {
  if (FlennCubeScreenRotateManager* rotation = FlennCubeScreenRotateManager::instance())
    rotation->SetOrientation(false);
  StopWaitingForLandscape();
  AimMainCamera(false);
  if (engine::GameObject* rig = headsetViewSetup.get()) rig->SetActive(false);
}

void FlennCubeSDK::SetToHeadsetView() {
  FlennCubeScreenRotateManager* rotation = FlennCubeScreenRotateManager::instance();
  // Requested before the hold is checked, since the manager has to allow landscape for the awaited
  // turn to happen.
  if (rotation) rotation->SetOrientation(true);
  if (!engine::IsPortrait(Screen::orientation())) {
    FinishHeadsetViewSetup();
    return;
  }
  if (!rotation) {
    // Nothing would report the turn to landscape; waiting would leave the view half set up.
    engine::Log::Warning("FlennCubeSDK: no screen orientation manager to wait for landscape");
    FinishHeadsetViewSetup();
    return;
  }
  if (engine::GameObject* prompt = rotatePhoneGraphic.get()) prompt->SetActive(true);
  // Keeps a repeated call during the wait from subscribing the handler twice.
  if (!waitingForLandscape_) {
    rotation->OnOrientationEvent.Add(this, &FlennCubeSDK::HandleOrientationEvent);
    waitingForLandscape_ = true;
  }
}

void FlennCubeSDK::HandleOrientationEvent(ScreenOrientation orientation) {
  // Turns to other orientations leave the wait and its subscription in place.
  if (!waitingForLandscape_ || !engine::IsLandscape(orientation)) return;
  StopWaitingForLandscape();
  FinishHeadsetViewSetup();
}

void FlennCubeSDK::StopWaitingForLandscape() {
  // Lets SetToFullscreenView call this unconditionally; without a wait there is neither a
  // subscription nor a prompt to undo.
  if (!waitingForLandscape_) return;
  waitingForLandscape_ = false;
  if (FlennCubeScreenRotateManager* rotation = FlennCubeScreenRotateManager::instance())
    rotation->OnOrientationEvent.Remove(this, &FlennCubeSDK::HandleOrientationEvent);
  if (engine::GameObject* prompt = rotatePhoneGraphic.get()) prompt->SetActive(false);
}

void FlennCubeSDK::FinishHeadsetViewSetup() {
  if (!headsetViewRenderTexture) CreateRenderTexture();
  AimMainCamera(true);
  if (engine::GameObject* rig = headsetViewSetup.get()) rig->SetActive(true);
  // Normally the entry exists and this only makes it interactable again. On a tablet
  // RegisterMenuEntries left it out, so the first headset view adds it here as a new entry.
  AddMenuElement(headsetCompatabilityButton, headsetCompatabilityPriority_, false);
}

void FlennCubeSDK::HandleCanvasScalerOnOrientation(ScreenOrientation) {
  // The reference stays the story's: taken from the device's own size, as a turn would set it,
  // it would cancel the shorter side's scale and draw one canvas unit per pixel on any screen.
  // The match follows the hold, for a canvas set back to matching width or height.
  if (engine::CanvasScaler* scaler = canvasScaler.get())
    scaler->matchWidthOrHeight = FlennCubeScreenRotateManager::IsLandscapeMode() ? 0.0f : 1.0f;
}

void FlennCubeSDK::SwitchFlashLight() {
  // Flipped even when there is no tracker; the resume code reads this flag, not the device, to
  // decide whether to relight the torch.
  isFlashOn_ = !isFlashOn_;
  if (engine::ArTracker* tracker = Tracker()) tracker->cameraDevice().SetFlashTorchMode(isFlashOn_);
}

void FlennCubeSDK::OnApplicationPause(bool paused) {
  if (paused || !isFlashOn_) return;
  // Drops a call still pending from an earlier resume, so quick pauses leave one restore at most.
  // Both calls must use the same string.
  CancelInvoke("DelayTurnFlshOn");
  Invoke("DelayTurnFlshOn", kTorchRestoreDelay);
}

void FlennCubeSDK::DelayTurnFlshOn() {
  if (engine::ArTracker* tracker = Tracker()) tracker->cameraDevice().SetFlashTorchMode(true);
}

void FlennCubeSDK::RegisterListeners() {
  if (!confFile) return;
  // Emptied first so that repeated registration leaves a single handler; this also drops any other
  // subscriber.
  confFile->dataUpdateEvent.Clear();
  confFile->dataUpdateEvent.Add(this, &FlennCubeSDK::HandleDataUpdateEvent);
  // Applies the current scale at once, without waiting for the next change.
  HandleDataUpdateEvent();
}

void FlennCubeSDK::HandleDataUpdateEvent() {
  FlennCubeCore* core = FlennCubeCore::instance();
  if (!confFile || !core) return;
  core->cubeScaleFactor = confFile->chosenScaleFactor;
  core->UpdateScale();
}

void FlennCubeSDK::OnDestroy() {
  // Only the subscription goes: the prompt may be going down with the scene too.
  if (waitingForLandscape_)
    if (FlennCubeScreenRotateManager* rotation = FlennCubeScreenRotateManager::instance())
      rotation->OnOrientationEvent.Remove(this, &FlennCubeSDK::HandleOrientationEvent);
  waitingForLandscape_ = false;
  if (confFile) confFile->dataUpdateEvent.Clear();
}

}  // namespace FlennCube
