#pragma once
// Marks its scene object to survive scene loads, at its first frame. The engine keeps whole
// trees, so the mark lands on the object's root.
#include "engine/core/engine.h"

class DontDestroyOnSceneChange : public engine::Behaviour {
  ENGINE_COMPONENT(DontDestroyOnSceneChange, engine::Behaviour)

 public:
  void Start() override;
};
