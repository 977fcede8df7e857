#pragma once
// Poses the animation of its own scene object at a fraction of its length instead of playing it:
// every frame the state `animName` is shown at normalised time `value` (0 start, 1 end). The cube
// display writes `value`; nothing else drives it, so whoever owns the value owns the pose.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

class AnimController : public engine::Behaviour {
  ENGINE_COMPONENT(AnimController, engine::Behaviour)

 public:
  float value = 0;
  std::string animName;
  // The animation state player of this scene object, taken at the first frame.
  engine::Ref<engine::Animator> animController;

  void Start() override;
  void Update() override;
};
