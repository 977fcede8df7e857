#include "engine/physics/box_collider.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/local_bounds_source.h"

namespace engine {
namespace {

struct OrientedBox {
  Vector3 center;
  Vector3 axes[3];    // unit world directions of the box's local x, y, z
  float halfSize[3];  // non-negative, world units along each axis
};

OrientedBox WorldBox(const BoxCollider& box) {
  OrientedBox out;
  const Transform* t = box.transform();
  Quaternion rotation = t ? t->rotation() : Quaternion::identity();
  Vector3 scale = t ? t->lossyScale() : Vector3::one();
  out.center = t ? t->TransformPoint(box.center) : box.center;
  out.axes[0] = rotation * Vector3::right();
  out.axes[1] = rotation * Vector3::up();
  out.axes[2] = rotation * Vector3::forward();
  Vector3 extent = Vector3::Scale(box.size, scale) * 0.5f;
  for (int i = 0; i < 3; ++i) out.halfSize[i] = std::fabs(extent[i]);
  return out;
}

}  // namespace

void BoxCollider::OnAttached() {
  const auto* source = GetComponent<LocalBoundsSource>();
  if (!source) return;
  Bounds b = source->localBounds();
  // Nothing drawn yet (a sprite renderer without a sprite): a zero box could never be hit.
  if (b.extents == Vector3::zero()) return;
  center = b.center;
  size = b.size();
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RayEntry& entry) const {
  if (!(maxDistance >= 0.0f)) return false;  // negative or NaN
  if (ray.direction() == Vector3::zero()) return false;
  OrientedBox box = WorldBox(*this);
  Vector3 toCenter = box.center - ray.origin();
  // Slab test in the box's frame: along each axis the ray lies between the two faces for t in
  // [near, far]; it is inside the box where all three intervals overlap.
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    float e = Vector3::Dot(box.axes[i], toCenter);
    float f = Vector3::Dot(box.axes[i], ray.direction());
    float h = box.halfSize[i];
    if (std::fabs(f) < 1e-9f) {
      // Parallel to these faces: inside the slab for every t or for none.
      if (-e - h > 0.0f || -e + h < 0.0f) return false;
      continue;
    }
    float t1 = (e - h) / f, t2 = (e + h) / f;
    // Entering through the face whose normal points against the ray.
    float sign = f > 0 ? -1.0f : 1.0f;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    if (t2 < exit) exit = t2;
    if (enter > exit) return false;
  }
  // Starting inside (or the box behind the ray) is no entry.
  if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return false;
  entry.distance = enter;
  entry.point = ray.GetPoint(enter);
  entry.normal = box.axes[enterAxis] * enterSign;
  return true;
}

Bounds BoxCollider::bounds() const {
  OrientedBox box = WorldBox(*this);
  Vector3 extents;
  for (int i = 0; i < 3; ++i)
    for (int axis = 0; axis < 3; ++axis) extents[axis] += std::fabs(box.axes[i][axis]) * box.halfSize[i];
  Bounds out;
  out.center = box.center;
  out.extents = extents;
  return out;
}

}  // namespace engine
