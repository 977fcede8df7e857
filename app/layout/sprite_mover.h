#pragma once
// Tilts the active page with the phone's gyroscope and eases it back to rest, 1 % of the way per
// frame, so the page sways with the hand but never stays turned.
#include "app/story/page.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

class SpriteMover : public engine::Behaviour {
  ENGINE_COMPONENT(SpriteMover, engine::Behaviour)

 public:
  // Degrees of tilt per frame = rotation rate / kRateDivisor (the rate taken as reported).
  static constexpr float kRateDivisor = 5;
  static constexpr float kReturnPerFrame = 0.01f;

  void Start() override;
  void Update() override;

 private:
  engine::Ref<Page> _page;
  engine::Gyroscope _gyro;
};
