#pragma once
// A scene with this component never shows the need-a-cube notice: its creation call marks the
// notice as seen before the splash decides.
#include "engine/core/engine.h"

class OverrideCubeReqPage : public engine::Behaviour {
  ENGINE_COMPONENT(OverrideCubeReqPage, engine::Behaviour)

 public:
  void Awake() override;
};
