#pragma once
// Scene set-up of the screen's rotation, at its first frame: the four auto-rotation permissions
// from the bools, then the orientation (AutoRotation to follow the device among the permitted
// ones, or a fixed one).
#include "engine/core/engine.h"
#include "engine/platform/screen.h"

class ScreenRotation : public engine::Behaviour {
  ENGINE_COMPONENT(ScreenRotation, engine::Behaviour)

 public:
  bool landscapeLeft = false;
  bool landscapeRight = false;
  bool portrait = false;
  bool upsideDown = false;
  engine::ScreenOrientation screenOrientation = engine::ScreenOrientation::Unknown;

  void Start() override;
};
