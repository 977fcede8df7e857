#pragma once
// An oriented box: `center` and `size` in the object's own space, so the object's rotation and
// (lossy) scale turn and stretch it. Added to an object that already has a renderer (any component
// implementing LocalBoundsSource), it takes that renderer's local bounds as its centre and size;
// otherwise, or when those bounds are empty in every axis, it is a unit box at the origin.
// Values set afterwards (content fields, code) override the measured ones; copies keep theirs.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider, Collider)

 public:
  Vector3 center = Vector3::zero();
  Vector3 size = Vector3::one();

  bool IntersectRay(const Ray& ray, float maxDistance, RayEntry& entry) const override;
  Bounds bounds() const override;

 protected:
  void OnAttached() override;
};

}  // namespace engine
