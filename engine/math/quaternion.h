#pragma once
// Unit quaternion rotations. Euler(x, y, z) in degrees turns about z, then x, then y, all about
// the parent's axes: q = qy * qx * qz. Euler angles read back each lie in [0, 360).
// q * v rotates v; a * b turns by b first, then by a (so rotation * Euler(e) turns about the object's
// own axes, Euler(e) * rotation about the world's). Positive angles follow the left-hand rule:
// Euler(0, 90, 0) takes +z to +x, Euler(90, 0, 0) takes +z to -y, Euler(0, 0, 90) takes +x to +y.
#include "engine/math/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // The axis need not be unit length; a zero axis gives the identity.
  static Quaternion AngleAxis(float deg, const Vector3& axis);
  // Turns +z toward forward with +y as close to upwards as possible. A zero forward gives the
  // identity; an upwards parallel to forward gives the shortest turn from +z to forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
  // The shortest turn taking the direction of from to that of to. Opposite directions turn half way
  // round about the part of +y perpendicular to from (about +x when from is vertical); a zero
  // vector gives the identity.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Degrees between two rotations, in [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Spherical interpolation along the shorter arc, constant angular speed; t clamped to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from toward to by at most maxDegrees, landing exactly on to when it is that close.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

  // Each angle in [0, 360). Near x = +-90 (gimbal lock) z is folded into y and reads back as 0; the
  // three angles always give back this rotation through Euler().
  Vector3 eulerAngles() const;
  // Unit length; the identity when the quaternion is zero or not finite.
  Quaternion normalized() const;
  // The rotation as an angle in [0, 360) degrees about a unit axis (+x for the identity).
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;

  constexpr Quaternion operator*(const Quaternion& r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  constexpr Vector3 operator*(const Vector3& v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  constexpr bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

}  // namespace engine
