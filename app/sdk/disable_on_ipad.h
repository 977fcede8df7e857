#pragma once
// Hides things on tablets: at its first frame each chosen part (the object, its renderer, its
// collider) is switched to "not a tablet", so on phones it is switched on as well.
#include "engine/core/engine.h"

class DisableOniPad : public engine::Behaviour {
  ENGINE_COMPONENT(DisableOniPad, engine::Behaviour)

 public:
  bool disableGameobject = false;
  bool disableRender = false;
  bool disableCollider = false;

  void Start() override;
};
