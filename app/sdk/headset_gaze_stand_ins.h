#pragma once
// In-world stand-ins for canvas buttons in the headset view. The eyes show a canvas's buttons
// (HeadsetEyeCanvas), but there a tap is the gaze trigger and the view ray always points at the
// middle of the view, so a button held in a corner of the view can never be gazed at. While the
// main camera draws into the headset texture, `standIns` (objects in the world, each with a
// collider and a gaze responder that presses its canvas button) are shown and the canvas buttons'
// `hiddenGraphics` are switched off, so each button is seen once, where the reticle can reach it.
// The canvas buttons stay active and keep their own rules (whether they can be pressed now), so a
// stand-in's press is the button's own. Back in the fullscreen view all is as before.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"

class HeadsetGazeStandIns : public engine::Behaviour {
  ENGINE_COMPONENT(HeadsetGazeStandIns, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> standIns;
  std::vector<engine::Ref<engine::Graphic>> hiddenGraphics;

  bool inHeadsetView() const { return inHeadsetView_; }

  void Start() override;
  void Update() override;

 private:
  void Apply(bool headsetView);

  bool inHeadsetView_ = false;
};
