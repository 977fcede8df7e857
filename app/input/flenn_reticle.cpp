#include "app/input/flenn_reticle.h"

#include "app/sdk/flenn_cube_sdk.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"

// The default scale is taken at creation: the caster may hover the reticle in the frame that made
// it, before its first frame, and a grow started then must aim at the scale it was made with. The
// first frame takes it again when nothing has scaled the reticle yet, for a reticle whose sprite
// object was given after creation.
void FlennReticle::Awake() {
  s_instance = this;
  if (engine::Transform* t = reticle.get()) defaultScale_ = t->localScale();
}

void FlennReticle::Start() {
  if (engine::Transform* t = reticle.get(); t && !defaultScaleUsed_) defaultScale_ = t->localScale();
  // A scene loaded in the headset view hears no switch: take that view's sprite and visibility now.
  if (FlennCube::FlennCubeSDK::currentViewMode() == FlennCube::FlennCubeBase::ViewMode::HEADSET) ViewModeSwitch(true);
  if (FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance()) {
    sdk->OnViewModeSwap.Add(this, &FlennReticle::ViewModeSwitch);
    listening_ = true;
  }
}

void FlennReticle::OnDestroy() {
  if (listening_)
    if (FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance())
      sdk->OnViewModeSwap.Remove(this, &FlennReticle::ViewModeSwitch);
  if (instance() == this) s_instance = nullptr;
}

void FlennReticle::SetReticleActive(bool isActive, bool isGameLockSet) {
  if (gameLock_ && !isGameLockSet) return;
  if (engine::Transform* t = reticle.get()) t->gameObject()->SetActive(isActive);
}

void FlennReticle::SetBackState() { SetReticleActive(isVRMode_ || isEnabledInPhoneMode_, false); }

void FlennReticle::ViewModeSwitch(bool isVRModeTp) {
  isVRMode_ = isVRModeTp;
  if (engine::Transform* t = reticle.get())
    if (auto* sprite = t->GetComponent<engine::SpriteRenderer>())
      sprite->sprite = isVRMode_ ? vrScreenSprite : fullScreenSprite;
  SetBackState();
}

void FlennReticle::EnableReticle(bool isEnableTp) {
  isEnabledInPhoneMode_ = isEnableTp;
  if (!isVRMode_) SetReticleActive(isEnableTp, false);
}

void FlennReticle::GameOverwrite(bool lockTp, bool showReticleTp) {
  gameLock_ = lockTp;
  if (lockTp) {
    SetReticleActive(showReticleTp, true);
  } else {
    SetBackState();
  }
}

void FlennReticle::OnHoverAction() { StartScaleLerp(maxScaleMult, scaleUpDuration); }
void FlennReticle::OffHoverAction() { StartScaleLerp(minScaleMult, scaleDownDuration); }

// The press look is immediate and leaves a running grow or shrink alone: its next step takes the
// scale over again.
void FlennReticle::OnClickAction() {
  defaultScaleUsed_ = true;
  if (engine::Transform* t = reticle.get()) t->SetLocalScale(defaultScale_ * kClickScale);
}
void FlennReticle::OffClickAction() {
  defaultScaleUsed_ = true;
  if (engine::Transform* t = reticle.get()) t->SetLocalScale(defaultScale_);
}

void FlennReticle::StartScaleLerp(float targetScaleMult, float timerDuration) {
  defaultScaleUsed_ = true;
  StopScaleLerp();
  scaleLerpCo_ = StartRoutine(ScaleLerp(targetScaleMult, timerDuration));
}

void FlennReticle::StopScaleLerp() {
  if (scaleLerpCo_.valid()) StopRoutine(scaleLerpCo_);
  scaleLerpCo_ = {};
  scaleLerpRunning_ = false;
}

engine::Routine FlennReticle::ScaleLerp(float targetScaleMult, float timerDuration) {
  scaleLerpRunning_ = true;
  engine::Transform* t = reticle.get();
  if (!t) {
    scaleLerpRunning_ = false;
    co_return;
  }
  const engine::Vector3 start = t->localScale();
  const engine::Vector3 goal = defaultScale_ * targetScaleMult;
  float elapsed = 0;
  // A duration of zero (or a negative one from a scene) sets the goal at once.
  while (timerDuration > 0 && elapsed / timerDuration < 1) {
    t->SetLocalScale(engine::Vector3::Lerp(start, goal, elapsed / timerDuration));
    elapsed += world()->deltaTime();
    co_await engine::NextFrame{};
    // The reticle object may go with its scene while the routine waits.
    t = reticle.get();
    if (!t) {
      scaleLerpRunning_ = false;
      co_return;
    }
  }
  t->SetLocalScale(goal);
  scaleLerpRunning_ = false;
}
