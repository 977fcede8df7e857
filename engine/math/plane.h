#pragma once
// Plane n . p + distance = 0 with a unit normal n. Points with n . p + distance > 0 are on the
// positive side (the side the normal points to).
#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

class Plane {
 public:
  constexpr Plane() = default;  // the plane z = 0, normal +z
  // Through point, facing normal. A zero normal gives a degenerate plane that no ray hits.
  Plane(const Vector3& normal, const Vector3& point) : normal_(normal.normalized()) {
    distance_ = -Vector3::Dot(normal_, point);
  }
  Plane(const Vector3& normal, float distance) : normal_(normal.normalized()), distance_(distance) {}

  const Vector3& normal() const { return normal_; }
  float distance() const { return distance_; }

  // Signed: positive on the side the normal points to.
  float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal_, point) + distance_; }
  bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
  Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal_ * GetDistanceToPoint(point); }

  // True when the ray meets the plane ahead of its origin; enter is the distance along the ray
  // (negative when the plane lies behind, 0 when the ray runs parallel to it).
  bool Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction(), normal_);
    if (along > -1e-7f && along < 1e-7f) {
      enter = 0.0f;
      return false;
    }
    enter = -GetDistanceToPoint(ray.origin()) / along;
    return enter > 0.0f;
  }

 private:
  Vector3 normal_ = Vector3::forward();
  float distance_ = 0.0f;
};

}  // namespace engine
