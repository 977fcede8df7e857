/*
 * Supplies arithmetic on four floats in which w is treated like the other three components. Sums,
 * lengths, dot products and interpolation all include it, so whether a value is a point or a
 * direction follows from the numbers alone. Lerp clamps its factor and leaves the blending to
 * LerpUnclamped.
 */
#pragma once
// Four-component float vector: homogeneous points (w = 1) and directions (w = 0), matrix rows and
// columns, shader parameters.
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // w defaults to 0, a direction; pass 1 for a point. Being explicit, it stops a Vector3 from
  // turning into a Vector4 unnoticed.
  constexpr explicit Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }

  // Drops w without dividing by it.
  constexpr Vector3 xyz() const { return {x, y, z}; }

  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  // Subtracting two points gives w = 1 - 1 = 0, a direction.
  constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  constexpr bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  // w counts toward the length and is scaled too: (0, 0, 3, 4) gives (0, 0, 0.6, 0.8).
  Vector4 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }

  // With a matrix row (1, 0, 0, 5), the point (2, 0, 0, 1) gives 2 + 5 = 7, while the direction
  // (2, 0, 0, 0) gives 2 and ignores the offset.
  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  // Blending two points keeps w at 1, since b.w - a.w is 0.
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
};

constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }

}  // namespace engine
