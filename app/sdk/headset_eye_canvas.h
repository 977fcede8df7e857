#pragma once
// Puts an overlay canvas into each eye of the headset view. While the main camera draws into the
// headset texture (which the lens shows once per eye), the canvas on this object is drawn by that
// camera, `planeDistance` in front of it, over the middle of its view that the lens leaves in
// sight, so it appears whole in both eyes instead of once across them. Screen taps do not reach it meanwhile: in the headset view a tap is
// the gaze trigger, and a point on the screen is not where the eyes show the canvas. Back in the
// fullscreen view the canvas takes its own settings again.
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

// The main camera while it draws into the headset view's texture (the eyes' picture), else null.
engine::Camera* CameraDrawingTheEyes();

class HeadsetEyeCanvas : public engine::Behaviour {
  ENGINE_COMPONENT(HeadsetEyeCanvas, engine::Behaviour)

 public:
  float planeDistance = 10;

  bool inEyes() const { return inEyes_; }

  // Before the canvases lay out, so the frame that switches draws the canvas in its new place.
  void Update() override;

 private:
  void Enter(engine::Canvas& canvas, engine::Camera& camera);
  void Leave(engine::Canvas& canvas);

  bool inEyes_ = false;
  engine::RenderMode ownMode_ = engine::RenderMode::ScreenSpaceOverlay;
  engine::Ref<engine::Camera> ownCamera_;
  float ownPlaneDistance_ = 100;
  float ownViewShare_ = 1;
  bool ownBlocksRaycasts_ = true;
};
