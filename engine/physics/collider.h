#pragma once
// The base of every collider: an enabled flag, a trigger flag and the ray test each shape answers.
// Colliders are plain components (no lifecycle calls); ray casts find them on active objects.
#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

class Collider : public Component {
  ENGINE_ABSTRACT_COMPONENT(Collider, Component)

 public:
  bool isTrigger = false;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Where a ray first enters the shape, within maxDistance. A ray that starts inside the shape
  // does not hit it (it never enters). distance is along the ray, in world units.
  struct RayEntry {
    float distance = 0;
    Vector3 point;
    Vector3 normal;  // unit, world space, facing back toward the ray
  };
  virtual bool IntersectRay(const Ray& ray, float maxDistance, RayEntry& entry) const = 0;

  // World-space axis-aligned box around the shape.
  virtual Bounds bounds() const = 0;

 private:
  bool enabled_ = true;
};

}  // namespace engine
