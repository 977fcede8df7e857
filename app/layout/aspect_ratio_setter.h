#pragma once
// Stretches its object along x to the screen's aspect ratio every frame: local scale =
// (width / height, 1, 1).
#include "engine/core/engine.h"

class AspectRatioSetter : public engine::Behaviour {
  ENGINE_COMPONENT(AspectRatioSetter, engine::Behaviour)

 public:
  void Update() override;
};
