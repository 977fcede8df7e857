#pragma once
// Removes its object (and everything under it) at creation unless an integer story variable
// equals compareToInt. Read once, while the page is being made.
#include <optional>
#include <string>

#include "app/story/savable.h"
#include "engine/core/engine.h"

class EnableIf : public engine::Behaviour {
  ENGINE_COMPONENT(EnableIf, engine::Behaviour)

 public:
  std::string variableName;
  int compareToInt = 0;
  std::optional<Savable> savable;

  void Awake() override;
};
