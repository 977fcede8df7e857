#pragma once
// Keeps the headset view as wide as the screen's. While the camera on this object draws into the
// headset texture it takes the shape of an eye (square for the bundled headsets), narrower than
// the landscape screen, so what lay at the sides of the fullscreen view (a page's left and right
// options) would be cut at each eye's edges. Meanwhile its vertical field of view is widened so
// that it spans across what the screen's shape spanned; back in the fullscreen view it gets the
// field of view it had. A camera image behind the scene sets the field of view its picture
// needs after this, so a real camera's view stays true to the cube.
#include "engine/core/engine.h"

class HeadsetEyeFieldOfView : public engine::Behaviour {
  ENGINE_COMPONENT(HeadsetEyeFieldOfView, engine::Behaviour)

 public:
  bool widened() const { return widened_; }

  void LateUpdate() override;

  // The vertical field of view (degrees) that spans horizontally, at `narrowAspect`, what
  // `fieldOfView` spans at `wideAspect`; `fieldOfView` itself when the view is not narrower.
  static float Widened(float fieldOfView, float wideAspect, float narrowAspect);

 private:
  bool widened_ = false;
  float ownFieldOfView_ = 60;
  float setFieldOfView_ = 60;
};
