#pragma once
// Fixes the screen to landscape left on Android at creation, then removes itself (on every
// platform) within that same call, so it acts once per scene object and is never seen again.
#include "engine/core/engine.h"

class AndroidRotationFix : public engine::Behaviour {
  ENGINE_COMPONENT(AndroidRotationFix, engine::Behaviour)

 public:
  void Awake() override;
};
