#pragma once
// A half line: origin and a unit direction. The direction is normalised on the way in, so
// GetPoint(d) is the point at distance d and ray-cast distances are in world units.
#include "engine/math/vector3.h"

namespace engine {

class Ray {
 public:
  constexpr Ray() = default;  // from the origin along +z
  // A (near) zero direction stays zero: such a ray only "hits" what contains its origin.
  Ray(const Vector3& origin, const Vector3& direction) : origin_(origin), direction_(direction.normalized()) {}

  const Vector3& origin() const { return origin_; }
  const Vector3& direction() const { return direction_; }
  void SetOrigin(const Vector3& origin) { origin_ = origin; }
  void SetDirection(const Vector3& direction) { direction_ = direction.normalized(); }

  Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

 private:
  Vector3 origin_;
  Vector3 direction_ = Vector3::forward();
};

}  // namespace engine
