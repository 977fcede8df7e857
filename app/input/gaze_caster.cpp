/*
 * Casts a ray each frame from this object or through the pressed pointer, and reports enter, exit,
 * press and release to the responder on the object hit. Update picks the ray by view and input
 * mode, CheckRay compares the hit with the object remembered from before, and button changes then
 * go to TriggerPressed and TriggerReleased. The gazed object, its responder and currentlyGazing
 * describe one state and are reset together. The pressed responder is kept apart, so a release
 * reaches the one that took the press.
 */
#include "app/input/gaze_caster.h"

#include "app/input/flenn_reticle.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"  // the event system holds buttons by reference
#include "engine/ui/event_system.h"

namespace {

// The responder interface is separate from Component, so only a dynamic_cast gets from one to the
// other; null passes through as null.
GazeResponder* ResponderOf(engine::Component* c) { return c ? dynamic_cast<GazeResponder*>(c) : nullptr; }

// The first component of the object that implements the responder interface, in list order.
engine::Component* FindResponder(engine::GameObject* go) {
  // Cast back to a component because that is what the caster stores; ResponderOf recovers the
  // interface at each use.
  GazeResponder* responder = go ? go->GetComponent<GazeResponder>() : nullptr;
  return responder ? dynamic_cast<engine::Component*>(responder) : nullptr;
}

}  // namespace

void GazeCaster::Awake() {
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void GazeCaster::Start() {
  // A scene loaded while the headset view is on gets no switch notification: start from the
  // view the SDK is in, or the fullscreen rules would apply under the headset.
  isVRMode_ = FlennCube::FlennCubeSDK::currentViewMode() == FlennCube::FlennCubeBase::ViewMode::HEADSET;
  if (FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance()) {
    sdk->OnViewModeSwap.Add(this, &GazeCaster::SwapScreenViewMode);
    listening_ = true;
  }
  // Only the reticle's visibility waits for this call; Update follows currMode from the start.
  Invoke("DelayStart", kDelayStartSeconds);
}

void GazeCaster::OnDestroy() {
  if (listening_)
    if (FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance())
      sdk->OnViewModeSwap.Remove(this, &GazeCaster::SwapScreenViewMode);
  if (instance() == this) s_instance = nullptr;
}

void GazeCaster::DelayStart() { ChangeInputMode(currMode); }

void GazeCaster::SwapScreenViewMode(bool isVRModeTp) { isVRMode_ = isVRModeTp; }

void GazeCaster::ChangeInputMode(GazeModeEnum changeTo) {
  currMode = changeTo;
  if (FlennReticle* reticle = FlennReticle::instance())
    reticle->EnableReticle(changeTo != GazeModeEnum::tapOnly && changeTo != GazeModeEnum::off);
}

GazeResponder* GazeCaster::gazeResponder() const { return ResponderOf(gazeResponder_.get()); }
GazeResponder* GazeCaster::pressedResponder() const { return ResponderOf(pressedObject_.get()); }

void GazeCaster::Update() {
  if (currMode == GazeModeEnum::off) return;
  // In the headset view the mode no longer picks the ray; only off and hoverOnly still make a
  // difference.
  if (isVRMode_) {
    TryGazeInput();
  } else {
    switch (currMode) {
      // A first ray that finds nothing leaves the gaze to the second: resetting it there would end
      // and re-enter a responder the second ray keeps, every frame.
      case GazeModeEnum::tapFirst:
        if (!TryTapInput(false)) TryGazeInput();
        break;
      case GazeModeEnum::tapOnly:
        TryTapInput();
        break;
      case GazeModeEnum::gazeFirst:
        if (!TryGazeInput(false)) TryTapInput();
        break;
      case GazeModeEnum::gazeOnly:
      case GazeModeEnum::hoverOnly:
      // Already handled by the return at the top; the label just completes the switch.
      case GazeModeEnum::off:
        TryGazeInput();
        break;
    }
  }
  // Buttons are read after the ray, so a tap on a new object sends it enter and then trigger
  // within the same frame.
  const bool triggers = currMode != GazeModeEnum::hoverOnly;
  if (triggers && engine::Input::GetMouseButtonDown(0) && (isVRMode_ || IsValidClick())) TriggerPressed();
  if (triggers && engine::Input::GetMouseButtonUp(0) && (isVRMode_ || IsValidClick())) {
    TriggerReleased();
    if (isVRMode_) {
      // A headset user cannot move the pointer away: the next frame's ray enters the same
      // responder afresh, so a second press reads as a new click.
      currentlyGazing = false;
      gazedObject_ = nullptr;
      gazeResponder_ = nullptr;
    }
  }
}

bool GazeCaster::TryGazeInput(bool resetOnMiss) {
  engine::Transform* t = transform();
  return CheckRay(engine::Ray(t->position(), t->forward()), false, resetOnMiss);
}

bool GazeCaster::TryTapInput(bool resetOnMiss) {
  if (!engine::Input::GetMouseButton(0)) {
    if (resetOnMiss) ResetGaze();
    return false;
  }
  engine::Camera* camera = engine::Camera::main();
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // The size check also prevents a division by zero below.
  if (!camera || width <= 0 || height <= 0) return false;
  engine::Vector3 pointer = engine::Input::mousePosition();
  // The camera expects fractions of the screen: a pointer at x 540 on a width of 1080 becomes 0.5.
  engine::Ray ray = camera->ViewportPointToRay(
      engine::Vector3(pointer.x / static_cast<float>(width), pointer.y / static_cast<float>(height), 0));
  return CheckRay(ray, true, resetOnMiss);
}

// True means that the ray hit an accepted object, not that it has a responder. In tapFirst mode a
// tap on a plain object therefore still keeps the gaze ray from being cast.
bool GazeCaster::CheckRay(const engine::Ray& ray, bool isTapTp, bool resetOnMiss) {
  if (!engine::Physics::Raycast(ray, hit, kMaxRayDistance, lMask)) {
    hit = engine::RaycastHit{};
    if (resetOnMiss) ResetGaze();
    return false;
  }
  engine::GameObject* hitObject = hit.gameObject();
  // The tag filter applies to taps only, and an empty filter accepts every object. A rejected tap
  // counts as a miss, so tapFirst goes on to the gaze ray.
  if (isTapTp && !tapInputIdentifier.empty() && !hitObject->CompareTag(tapInputIdentifier)) return false;
  if (hitObject != gazedObject_.get()) {
    // The exit is sent before the references change, because NotifyExit reaches the old responder
    // through them.
    if (gazeResponder()) NotifyExit();
    currentlyGazing = false;
    gazedObject_ = hitObject;
    gazeResponder_ = FindResponder(hitObject);
  }
  // The flag limits enter to once per stay. An object without a responder leaves it false, so a
  // press there raises only the general event.
  if (!currentlyGazing && gazedObject_ && gazeResponder()) {
    gazeResponder()->OnGazeEnter();
    if (FlennReticle* reticle = FlennReticle::instance()) reticle->OnHoverAction();
    OnGaze_Start.Raise();
    currentlyGazing = true;
  }
  return true;
}

// Callers have to check that gazeResponder() is not null; it is used here without a test.
void GazeCaster::NotifyExit() {
  gazeResponder()->OnGazeExit();
  if (FlennReticle* reticle = FlennReticle::instance()) reticle->OffHoverAction();
  OnGaze_End.Raise();
}

void GazeCaster::ResetGaze() {
  if (currentlyGazing && gazeResponder() && gazedObject_) NotifyExit();
  currentlyGazing = false;
  gazedObject_ = nullptr;
  gazeResponder_ = nullptr;
}

void GazeCaster::TriggerPressed() {
  if (!enabled()) return;
  if (FlennReticle* reticle = FlennReticle::instance()) reticle->OnClickAction();
  if (currentlyGazing && gazedObject_ && gazeResponder()) {
    gazeResponder()->OnGazeTrigger();
    // The gaze may move on or be reset before the button comes up, so the release cannot rely on
    // gazeResponder_.
    pressedObject_ = gazeResponder_;
  }
  OnGaze_InputDown.Raise();
}

void GazeCaster::TriggerReleased() {
  if (!enabled()) return;
  if (FlennReticle* reticle = FlennReticle::instance()) reticle->OffClickAction();
  if (GazeResponder* pressed = pressedResponder()) {
    // Cleared before the call, so a release triggered from inside the handler does not notify the
    // same responder twice.
    pressedObject_ = nullptr;
    pressed->OnGazeTriggerEnd();
  }
  OnGaze_InputUp.Raise();
}

bool GazeCaster::IsValidClick() const {
  // Stays -1 when no touch began this frame, as on a release. If several began, the last one
  // listed wins: finger 0 moving and finger 1 beginning gives 1.
  int pointerId = -1;
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    engine::Touch touch = engine::Input::GetTouch(i);
    if (touch.phase == engine::TouchPhase::Began) pointerId = touch.fingerId;
  }
  engine::EventSystem* events = engine::EventSystem::current();
  // Without an event system there is no interface to block the click, so it counts as valid.
  return !events || !events->IsPointerOverGameObject(pointerId);
}
