#pragma once
// A two-state sprite switch on the object's own UI image (the recording button, the SDK menu's
// headset button, the headset picker's button).
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"

class ToggleSprite : public engine::Behaviour {
  ENGINE_COMPONENT(ToggleSprite, engine::Behaviour)

 public:
  std::shared_ptr<engine::Sprite> onSprite;
  std::shared_ptr<engine::Sprite> offSprite;
  bool isOn = false;

  void SetState(bool isOnTP);
  // Flips the state, then shows it.
  void ToggleSpriteVisuals();

 private:
  void ShowState();
};
