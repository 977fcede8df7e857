#pragma once
// Arrow keys as a stand-in for cube and finger. AR mode: the keys turn this object (the cube root)
// about the world axes, and a tiny position jitter keeps it "moving" so the page does not take the
// still cube as lost. 2D mode: the keys move this object (the page holder); the left key moves it
// right and so takes the left option, the up key moves it down and takes the up option; with no
// key held it eases back to the centre.
#include <optional>

#include "app/story/savable.h"
#include "engine/core/engine.h"

class CubeTurner : public engine::Behaviour {
  ENGINE_COMPONENT(CubeTurner, engine::Behaviour)

 public:
  // This frame's step: degrees in AR mode, scaled by speedMultiplier2D into units in 2D mode.
  float horizontalSpeed = 0;
  float verticalSpeed = 0;
  // Degrees per second while a key is held.
  float speed = 45;
  float jitter = 0;
  float speedMultiplier2D = 0.1f;
  // The story variable "arEnabled" (1: AR mode), made at the first frame.
  std::optional<Savable> arEnabled;

  void Start() override;
  void Update() override;
};
