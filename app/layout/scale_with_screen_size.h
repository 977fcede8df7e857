#pragma once
// Scales its object uniformly with the screen's aspect ratio every frame: local scale =
// (1, 1, 1) * scaleMultiplier * width / height.
#include "engine/core/engine.h"

class ScaleWithScreenSize : public engine::Behaviour {
  ENGINE_COMPONENT(ScaleWithScreenSize, engine::Behaviour)

 public:
  float scaleMultiplier = 1;

  void Update() override;
};
