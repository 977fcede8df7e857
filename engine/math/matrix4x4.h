#pragma once
// 4x4 float matrix, column-major: element (row, column) is m[column * 4 + row], so m can be handed
// to a graphics API as is. Points are column vectors on the right: M * p. A product A * B applies B
// first.
//
// Camera conventions. View space is the camera's own space, left-handed like the world: +x right,
// +y up, the camera looks along +z. Perspective() and Ortho() map view space to clip space with
// clip w = view z (perspective) or 1 (ortho); after the divide, normalised device coordinates have
// x and y in [-1, 1] (+y up) and depth z in [-1, 1] with -1 at the near plane and +1 at the far
// plane. NDC is left-handed as well, so no axis is flipped on the way. A camera's view matrix is
// the inverse of its object-to-world matrix, e.g. LookAt(eye, target, up).inverse().
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {};  // column-major; all zero by default

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }

  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  constexpr const float* data() const { return m; }

  constexpr Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
  constexpr Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  constexpr void SetColumn(int c, const Vector4& v) {
    m[c * 4] = v.x; m[c * 4 + 1] = v.y; m[c * 4 + 2] = v.z; m[c * 4 + 3] = v.w;
  }
  constexpr void SetRow(int r, const Vector4& v) { m[r] = v.x; m[4 + r] = v.y; m[8 + r] = v.z; m[12 + r] = v.w; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  bool operator==(const Matrix4x4& o) const;
  bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

  // Full transform with the divide by w. A result with w = 0 (a point at infinity) is returned
  // undivided rather than as infinities.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform (bottom row taken as 0 0 0 1): faster, for object-to-world matrices.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  // Upper 3x3 only: directions, no translation.
  Vector3 MultiplyVector(const Vector3& v) const;

  float determinant() const;
  Matrix4x4 transpose() const;
  // The inverse, or the zero matrix when there is none; use Inverse() to learn which.
  Matrix4x4 inverse() const;
  // Writes the inverse to result and returns true, or returns false (result untouched) for a
  // singular or non-finite matrix.
  static bool Inverse(const Matrix4x4& matrix, Matrix4x4& result);

  static Matrix4x4 Translate(const Vector3& offset);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& scale);
  // Translation * Rotation * Scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

  // Perspective projection (see the conventions above). fovYDeg is the full vertical angle, aspect
  // width / height. Parameters without a projection (fov outside (0, 180), aspect <= 0, near <= 0,
  // far <= near, or any NaN) give the identity, so a misconfigured camera never produces NaNs.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Orthographic projection of the view-space box [left, right] x [bottom, top] x [zNear, zFar].
  // An empty box (a side of zero length) gives the identity.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Object-to-world matrix of an object at from whose +z faces to, +y toward up (the placement of
  // a camera there; its view matrix is the inverse). from == to keeps the identity rotation.
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up());
};

}  // namespace engine
