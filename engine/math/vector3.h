/*
 * Supplies 3D arithmetic for positions, directions and scales, held by value with no shared state.
 * The short operations are inline here, while interpolation, angles and projections are defined in
 * vector3.cpp. Many of those build on Dot, Cross and the two magnitude methods, so a change to one
 * of these reaches them too.
 */
#pragma once
// Three-component float vector. Left-handed space: +x right, +y up, +z forward.
#include <cmath>

namespace engine {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // Index 0 is x, 1 is y, and every other value falls through to z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact comparison: callers rely on bitwise-equal positions meaning "did not move".
  constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Lengths up to 1e-5 give the zero vector instead of a division by almost nothing, so callers
  // can test the result against zero().
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order matters, as swapping a and b negates the result. Cross(right, up) is forward: only
  // the z term, 1 * 1 - 0 * 0, is non-zero.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  // Steps along the straight line without overshooting: from x = 0 toward x = 10 by 3 gives 3, and
  // from 9 it returns the target itself. A negative maxDelta moves away from the target.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  // Degrees in [0, 180]; 0 when either vector is (near) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle gives the size, and the side of the cross product on which axis lies gives the sign, so
  // the axis length has no effect on it. About +y, forward to right is 90 and right to forward is
  // -90.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // Divides by the squared length, so onNormal need not be unit: (3, 4, 0) on (2, 0, 0) gives 2 *
  // 6 / 4 = 3 along x. A near-zero onNormal gives zero.
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // Removes the part Project finds, so a near-zero planeNormal returns v unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace engine
