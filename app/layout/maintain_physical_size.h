#pragma once
// Keeps its object the same physical size on screens of any density: local scale =
// (1, 1, 1) * scaleMultiplier * dpi / d every frame, where d is the x scale of `offsetObject`
// (an ancestor whose own scale should be cancelled out) or 1 without one.
#include "engine/core/engine.h"

class MaintainPhysicalSize : public engine::Behaviour {
  ENGINE_COMPONENT(MaintainPhysicalSize, engine::Behaviour)

 public:
  float scaleMultiplier = 1;
  engine::Ref<engine::Transform> offsetObject;

  void Update() override;

 private:
  // A zero or non-finite offset scale is reported once, not every frame.
  bool reportedBadOffset_ = false;
};
