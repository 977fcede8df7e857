#pragma once
// Holds a button and the UI text on its own object. Each frame it reads the button's
// interactable state and changes nothing: what should follow from it is not settled.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class MatchColor : public engine::Behaviour {
  ENGINE_COMPONENT(MatchColor, engine::Behaviour)

 public:
  engine::Ref<engine::Button> btn;

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Text> thisText;
};
