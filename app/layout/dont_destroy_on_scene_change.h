#pragma once
// Marks its scene object to survive scene loads, at its first frame. The engine keeps root
// objects with their trees; on a child the mark is refused with a warning.
#include "engine/core/engine.h"

class DontDestroyOnSceneChange : public engine::Behaviour {
  ENGINE_COMPONENT(DontDestroyOnSceneChange, engine::Behaviour)

 public:
  void Start() override;
};
