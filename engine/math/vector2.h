/*
 * Supplies 2D arithmetic on a pair of floats held by value, with no shared state. The operators
 * work per component and check nothing, so normalized tests the length before it divides. Distance
 * and normalisation both rest on magnitude, and Lerp clamps its factor and then hands over to
 * LerpUnclamped.
 */
#pragma once
// Two-component float vector (screen points, texture coordinates, UI sizes).
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z. Explicit because it loses information; the way back (z = 0) is implicit.
  constexpr explicit Vector2(const Vector3& v) : x(v.x), y(v.y) {}
  constexpr operator Vector3() const { return {x, y, 0.0f}; }

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  // Index 0 is x and every other value falls through to y, with no range check.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  // Exact, like Vector3: equal means bitwise the same position.
  constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, so compare it with a squared limit: for a range of 5, test against 25.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Zero for a (near) zero vector, never NaN.
  Vector2 normalized() const {
    // (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison as well and
    // gives zero.
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  // t outside [0, 1] extrapolates along the line: from (0, 10) to (4, 20), t = 0.5 gives (2, 15)
  // and t = 1.5 gives (6, 25).
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
  static Vector2 Min(const Vector2& a, const Vector2& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
  static Vector2 Max(const Vector2& a, const Vector2& b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

}  // namespace engine
