#pragma once
// The aiming mark that moves with the AR camera. It shows one sprite in the fullscreen view and
// another in the headset view, grows while the gaze rests on a responder and shrinks when it
// leaves, drops to half size while the trigger is held, and is shown or hidden by the view, the
// input mode and a game lock that overrides both.
//
// Visibility is the active flag of the `reticle` object: always shown in the headset view, in the
// fullscreen view as the input mode asks (EnableReticle), and while the game holds the lock, as
// the game says. Scale factors multiply the scale the reticle was made with, never its
// current one; at most one scale routine runs, a new one starting from wherever the last left it.
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/math/vector3.h"

class FlennReticle : public engine::Behaviour {
  ENGINE_COMPONENT(FlennReticle, engine::Behaviour)

 public:
  static constexpr float kClickScale = 0.5f;

  // The latest reticle created.
  static FlennReticle* instance() { return s_instance.get(); }

  engine::Ref<engine::Transform> reticle;  // the sprite object; carries a SpriteRenderer
  std::shared_ptr<engine::Sprite> fullScreenSprite;
  std::shared_ptr<engine::Sprite> vrScreenSprite;
  float maxScaleMult = 1.5f;
  float minScaleMult = 0.8f;
  float scaleUpDuration = 1.0f;
  float scaleDownDuration = 1.0f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The fullscreen view's visibility (the input mode's say).
  void EnableReticle(bool isEnableTp);
  // Takes over visibility (lock) or gives it back to the view and the input mode.
  void GameOverwrite(bool lockTp, bool showReticleTp);
  void OnHoverAction();
  void OffHoverAction();
  void OnClickAction();
  void OffClickAction();

  bool isVRMode() const { return isVRMode_; }
  bool isEnabledInPhoneMode() const { return isEnabledInPhoneMode_; }
  bool gameLock() const { return gameLock_; }
  engine::Vector3 defaultScale() const { return defaultScale_; }
  bool scaling() const { return scaleLerpRunning_; }

 private:
  void ViewModeSwitch(bool isVRModeTp);
  void SetBackState();
  void SetReticleActive(bool isActive, bool isGameLockSet);
  void StartScaleLerp(float targetScaleMult, float timerDuration);
  void StopScaleLerp();
  engine::Routine ScaleLerp(float targetScaleMult, float timerDuration);

  bool isEnabledInPhoneMode_ = true;
  bool isVRMode_ = false;
  bool gameLock_ = false;
  bool listening_ = false;
  bool scaleLerpRunning_ = false;
  bool defaultScaleUsed_ = false;  // a hover or press has used defaultScale_ already
  engine::Vector3 defaultScale_{1, 1, 1};
  engine::RoutineHandle scaleLerpCo_;

  static inline engine::Ref<FlennReticle> s_instance;
};
