#include "app/input/animation_toggle.h"

void AnimationToggle::ToggleAnimation() {
  // Without an animator the state still flips, so the next toggle plays the right look once one
  // is set.
  if (engine::Animator* a = animator.get()) a->Play(isDefaultState_ ? animationOneName : animationTwoName);
  isDefaultState_ = !isDefaultState_;
}

void AnimationToggle::PlayDefaultStateAnimation(bool useDefaultState) {
  isDefaultState_ = useDefaultState;
  ToggleAnimation();
}
