#pragma once
// Cancels the 2D turner's gyroscope nudge for its object, so what it carries under the page
// holder stays still while the pages sway. Each frame its local position eases toward zero
// (2 x frame time of the way) and, while no finger touches the screen, its world position moves
// back by the turner's `gyroControlPos` of this frame. Without a turner (AR mode) only the easing
// runs.
//
// The turner must update before this component in a frame (it is created first, as the holder is
// above what it carries), or the offset cancelled is the previous frame's.
#include "engine/core/engine.h"

class AntiGyro : public engine::Behaviour {
  ENGINE_COMPONENT(AntiGyro, engine::Behaviour)

 public:
  static constexpr float kReturnRate = 2;

  void Update() override;
};
