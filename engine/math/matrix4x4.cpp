/*
 * Carries out matrix products, point and direction transforms, inversion, and the building of
 * transform and projection matrices. Inverse and determinant share one double-precision cofactor
 * routine, and inverse() turns a failed Inverse into the zero matrix. On the building side, LookAt
 * goes through TRS, which starts from Rotate, while the projections fill in their elements
 * directly. The builders return new matrices and nothing is kept between calls.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, column);
      r(row, column) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  Vector4 r;
  for (int row = 0; row < 4; ++row) {
    // The last column is weighted by v.w, so w = 1 picks up the translation and w = 0 ignores it.
    r[row] = (*this)(row, 0) * v.x + (*this)(row, 1) * v.y + (*this)(row, 2) * v.z + (*this)(row, 3) * v.w;
  }
  return r;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
  for (int i = 0; i < 16; ++i) {
    // Exact comparison with no tolerance: 0 equals -0, and a matrix holding NaN is unequal even to
    // itself.
    if (m[i] != o.m[i]) return false;
  }
  return true;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // With a Perspective matrix w is the view-space z, so points in the plane through the camera
  // leave here.
  if (r.w == 0.0f) return r.xyz();
  return r.xyz() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  const Matrix4x4& a = *this;
  // The bottom row is never read, so a projection matrix would lose its divide by w here.
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

namespace {

// Cofactor expansion in doubles (column-major in, column-major out, scaled by 1/det by the caller).
// Returns the determinant.
double Adjugate(const float* in, double* out) {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = in[i];
  // Each out entry is a signed 3x3 determinant, already transposed: out[4], at row 0, column 1,
  // leaves out row 1 and column 0 of the input. That is why the caller only has to divide by the
  // determinant.
  out[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  out[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  out[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  out[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  out[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  out[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  out[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  out[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  out[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  out[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  out[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  out[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  out[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  out[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  out[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  out[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expansion along the input's first column, a[0] to a[3], reusing the cofactors just stored in
  // the first row of out.
  return a[0] * out[0] + a[1] * out[4] + a[2] * out[8] + a[3] * out[12];
}

}  // namespace

float Matrix4x4::determinant() const {
  double adjugate[16];
  // Narrowing can lose a tiny determinant: a uniform scale of 1e-16 has 1e-48, which becomes 0 as
  // a float, yet Inverse tests the double and still succeeds. Don't use this value to decide
  // whether an inverse exists.
  return static_cast<float>(Adjugate(m, adjugate));
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) r(row, column) = (*this)(column, row);
  }
  return r;
}

bool Matrix4x4::Inverse(const Matrix4x4& matrix, Matrix4x4& result) {
  double adjugate[16];
  double det = Adjugate(matrix.m, adjugate);
  // Only an exact zero counts as singular, as from a scale with a zero component. A nearly
  // singular matrix passes and can yield very large elements.
  if (det == 0.0 || !std::isfinite(det)) return false;
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(adjugate[i] / det);
  result = r;
  return true;
}

Matrix4x4 Matrix4x4::inverse() const {
  Matrix4x4 r;
  return Inverse(*this, r) ? r : zero();
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
  Matrix4x4 r = identity();
  r(0, 3) = offset.x;
  r(1, 3) = offset.y;
  r(2, 3) = offset.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
  // The formulas below hold only for unit length. normalized() also turns a zero or non-finite
  // quaternion into the identity, so the result is then the identity matrix. For 90 degrees about
  // y, yy and wy are 0.5, so the third column is (1, 0, 0) and +z turns to +x.
  Quaternion q = rotation.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity();
  r(0, 0) = 1 - 2 * (yy + zz); r(0, 1) = 2 * (xy - wz);     r(0, 2) = 2 * (xz + wy);
  r(1, 0) = 2 * (xy + wz);     r(1, 1) = 1 - 2 * (xx + zz); r(1, 2) = 2 * (yz - wx);
  r(2, 0) = 2 * (xz - wy);     r(2, 1) = 2 * (yz + wx);     r(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
  Matrix4x4 r = identity();
  r(0, 0) = scale.x;
  r(1, 1) = scale.y;
  r(2, 2) = scale.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  // Rotation columns scaled by the scale components, translation in the last column.
  Matrix4x4 r = Rotate(rotation);
  // Scaling columns applies the scale along the object's own axes, before the rotation; scaling
  // rows would stretch the already rotated result.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r(0, 3) = position.x;
  r(1, 3) = position.y;
  r(2, 3) = position.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // The negated comparisons also reject NaN.
  if (!(fovYDeg > 0.0f && fovYDeg < 180.0f) || !(aspect > 0.0f) || !(zNear > 0.0f) || !(zFar > zNear)) {
    return identity();
  }
  // Dividing by 360 rather than 180 halves the angle while converting to radians: 90 degrees gives
  // tan 45 = 1, so f = 1.
  double f = 1.0 / std::tan(fovYDeg * (3.14159265358979323846 / 360.0));
  double depth = static_cast<double>(zFar) - zNear;
  // Starts from zero rather than identity, because element (3, 3) must stay 0 for w to equal z
  // alone.
  Matrix4x4 r;
  r(0, 0) = static_cast<float>(f / aspect);
  r(1, 1) = static_cast<float>(f);
  // z_clip = a z + b with a near + b = -near and a far + b = far, then w_clip = z.
  r(2, 2) = static_cast<float>((static_cast<double>(zFar) + zNear) / depth);
  // With near 1 and far 3, a = 2 and b = -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
  r(2, 3) = static_cast<float>(-2.0 * zFar * zNear / depth);
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // Reversed edges are accepted and mirror that axis.
  if (!(right != left) || !(top != bottom) || !(zFar != zNear)) return identity();
  Matrix4x4 r = identity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  // The offset moves the middle of the box to 0: left 0 and right 4 give scale 0.5 and offset -1,
  // so x = 4 lands on 1.
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  // If up is parallel to the viewing direction, LookRotation falls back to the shortest turn from
  // +z, and up no longer decides the roll.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

}  // namespace engine
