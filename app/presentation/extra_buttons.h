#pragma once
// Restarts the story from a start page, under mmtsr: the active page and its preloaded neighbours
// go first, so no page of the old story survives; story variables are kept.
#include "engine/core/engine.h"

class ExtraButtons : public engine::Behaviour {
  ENGINE_COMPONENT(ExtraButtons, engine::Behaviour)

 public:
  static constexpr float kPageScale = 0.1f;

  engine::Ref<engine::GameObject> mmtsr;

  void resetClick(engine::GameObject* startPage);
};
