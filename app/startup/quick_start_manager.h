#pragma once
// A sample hook of the intro's end: the game's root stays hidden under this object until the
// intro is done, then rides on the tracked cube.
#include "engine/core/engine.h"

class QuickStartManager : public engine::Behaviour {
  ENGINE_COMPONENT(QuickStartManager, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> MyGameRoot;

  void Start() override;
  void OnIntroDone();
};
