#pragma once
// Marks its scene object to survive scene loads, in its creation call (the engine keeps whole
// trees, so the mark lands on the object's root). The dataset loader puts one on every trackable
// it takes over, so trackables and their handlers outlive the scene that loaded them.
#include "engine/core/engine.h"

class DND : public engine::Behaviour {
  ENGINE_COMPONENT(DND, engine::Behaviour)

 public:
  void Awake() override;
};
