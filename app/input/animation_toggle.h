#pragma once
// Alternates two named animation states on an animator: each toggle plays the first state when
// in its default state and the second otherwise, then flips. The SDK menu button uses it for its
// open and closed looks.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

class AnimationToggle : public engine::Behaviour {
  ENGINE_COMPONENT(AnimationToggle, engine::Behaviour)

 public:
  engine::Ref<engine::Animator> animator;
  std::string animationOneName;
  std::string animationTwoName;

  void ToggleAnimation();
  // Sets the state, then toggles (so true plays animationOneName).
  void PlayDefaultStateAnimation(bool useDefaultState);

  bool isDefaultState() const { return isDefaultState_; }
  void SetDefaultState(bool isDefault) { isDefaultState_ = isDefault; }

 private:
  bool isDefaultState_ = true;
};
