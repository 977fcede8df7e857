#pragma once
// Moves its object up along its local y at `speed` units per second (x and z unchanged).
#include "engine/core/engine.h"

class Scroller : public engine::Behaviour {
  ENGINE_COMPONENT(Scroller, engine::Behaviour)

 public:
  float speed = 20;

  void Update() override;
};
