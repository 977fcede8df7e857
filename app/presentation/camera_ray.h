#pragma once
// 2D mode: a tap on an option text sends the page holder toward that text's side (through the
// touch turner's automatic move). The option texts get box colliders when a page's options unlock
// in 2D mode, so only offered options can be tapped.
#include "engine/core/engine.h"
#include "engine/math/ray.h"

class CameraRay : public engine::Behaviour {
  ENGINE_COMPONENT(CameraRay, engine::Behaviour)

 public:
  void Update() override;

 private:
  static void RaycastAndMove(const engine::Ray& ray);
};
