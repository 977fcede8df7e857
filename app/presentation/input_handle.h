#pragma once
// A short press feedback for a button: enlarged at each click, back to size 0.4 s after the last.
#include "engine/core/engine.h"

class InputHandle : public engine::Behaviour {
  ENGINE_COMPONENT(InputHandle, engine::Behaviour)

 public:
  static constexpr float kPressedScale = 1.2f;
  static constexpr float kHoldSeconds = 0.4f;

  void Click();
  // Deferred call by name.
  void SetBack();
};
