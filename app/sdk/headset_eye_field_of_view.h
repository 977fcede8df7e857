#pragma once
// Keeps what lies beside a page in view in the headset view. While the camera on this object draws
// into the headset texture it takes the shape of an eye (square for the bundled headsets), much
// narrower than the landscape screen, and the lens pushes the texture's edges out of each eye; so
// a page's left and right options would be cut at each eye's edges. Meanwhile its vertical field
// of view is set so that an eye shows `eyeFieldOfView` degrees across through the lens (0: as
// much as the landscape screen showed across); back in the fullscreen view it gets the field of
// view it had. A headset change (another eye shape or lens) sets it afresh. A camera image behind
// the scene sets the field of view its picture needs after this, so a real camera's view stays
// true to the cube.
#include "engine/core/engine.h"
#include "engine/math/vector2.h"

class HeadsetEyeFieldOfView : public engine::Behaviour {
  ENGINE_COMPONENT(HeadsetEyeFieldOfView, engine::Behaviour)

 public:
  float eyeFieldOfView = 0;  // degrees across an eye, after the lens; 0: the landscape screen's

  bool widened() const { return widened_; }

  void LateUpdate() override;

  // The vertical field of view (degrees) for a camera of aspect `eyeAspect` whose picture, shown
  // through a lens that samples `lensReach` times farther out at an eye's side edges, spans
  // `acrossDegrees` horizontally.
  static float VerticalFor(float acrossDegrees, float eyeAspect, float lensReach);
  // How much farther out than the plain grid the lens samples at the middle of an eye's side edge
  // (1 without distortion), or with `corner` at its corners.
  static float LensReach(engine::Vector2 distortion, bool corner = false);

 private:
  float TargetFieldOfView(float eyeAspect, engine::Vector2 distortion) const;

  bool widened_ = false;
  float ownFieldOfView_ = 60;
  float setFieldOfView_ = 60;
  float setForAspect_ = 0;
  engine::Vector2 setForDistortion_;
};
