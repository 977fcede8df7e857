#include "engine/math/bounds.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

bool IsEmpty(const Bounds& b) { return b.extents.x < 0 || b.extents.y < 0 || b.extents.z < 0; }

}  // namespace

void Bounds::Encapsulate(const Vector3& point) {
  SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  Encapsulate(other.min());
  Encapsulate(other.max());
}

bool Bounds::Contains(const Vector3& point) const {
  Vector3 lo = min(), hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  if (IsEmpty(*this) || IsEmpty(other)) return false;
  Vector3 aLo = min(), aHi = max(), bLo = other.min(), bHi = other.max();
  return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z &&
         aHi.z >= bLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test: the ray is inside the box for t in [enter, exit], the overlap of the three
  // intervals in which it lies between each pair of faces.
  if (IsEmpty(*this)) return false;
  Vector3 lo = min(), hi = max();
  const Vector3& origin = ray.origin();
  const Vector3& direction = ray.direction();
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    float o = origin[axis], d = direction[axis];
    if (d == 0.0f) {
      // Parallel to this pair of faces: inside the slab for every t or for none. Dividing would
      // give 0 * inf = NaN for an origin lying on a face.
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (exit < 0) return false;  // the box lies behind the ray
  distance = std::max(enter, 0.0f);
  return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
  Vector3 lo = min(), hi = max();
  return {std::clamp(point.x, lo.x, std::max(lo.x, hi.x)), std::clamp(point.y, lo.y, std::max(lo.y, hi.y)),
          std::clamp(point.z, lo.z, std::max(lo.z, hi.z))};
}

}  // namespace engine
