#pragma once
// Axis-aligned box: a center and half sizes (extents). Negative extents mean an empty box: it
// contains nothing and no ray hits it.
#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }

  // Grows the box to include the point, or the other box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  // Grows every side of the size by amount (extents by half of it).
  constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

  // Faces included.
  bool Contains(const Vector3& point) const;
  // Touching boxes intersect.
  bool Intersects(const Bounds& other) const;
  // Hit test against the box's volume. distance is how far along the ray it enters the box, 0 when
  // the origin is inside; untouched on a miss.
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool IntersectRay(const Ray& ray) const {
    float ignored;
    return IntersectRay(ray, ignored);
  }
  // The point of the box closest to point (point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;

  constexpr bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
  constexpr bool operator!=(const Bounds& o) const { return !(*this == o); }
};

}  // namespace engine
