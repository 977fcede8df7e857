#pragma once
// A simple pointer for scene bindings (a gaze button's events, say): it starts invisible (scale
// zero) after its first frame and zooms between its default size and 1.5 times that, 2 size units
// a second, stepped on the fixed step. A new zoom stops the one under way, so the pointer always
// ends where the last request asked, starting from the size it has reached.
#include "engine/core/engine.h"
#include "engine/math/vector3.h"

class PointerControl : public engine::Behaviour {
  ENGINE_COMPONENT(PointerControl, engine::Behaviour)

 public:
  static constexpr float kZoomFactor = 1.5f;
  static constexpr float kZoomRate = 2.0f;  // size factor per second

  // The latest pointer created.
  static PointerControl* Ins() { return s_ins.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SetToZero();
  void SetToDefault();
  void ZoomUp();
  void ZoomToDefault();
  void FadeIn() {}
  void FadeOut() {}

  engine::Vector3 defaultSize() const { return defaultSize_; }
  float sizeFactor() const { return sizeFactor_; }
  float currSize() const { return currSize_; }

 private:
  engine::Routine SizeToZoom();
  engine::Routine SizeToDefault();
  void StopZoom();

  engine::Vector3 defaultSize_{1, 1, 1};
  float sizeFactor_ = 1;
  float currSize_ = 1;
  engine::RoutineHandle zoom_;

  static inline engine::Ref<PointerControl> s_ins;
};
