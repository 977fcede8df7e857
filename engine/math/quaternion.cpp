#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// The work is done in doubles and rounded once at the end: chained float products lose enough
// precision near the gimbal poles to make eulerAngles() visibly wrong.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

struct QuatD {
  double x, y, z, w;
};

QuatD ToDouble(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

Quaternion ToFloat(const QuatD& q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

QuatD Multiply(const QuatD& a, const QuatD& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QuatD Conjugate(const QuatD& q) { return {-q.x, -q.y, -q.z, q.w}; }

double DotD(const QuatD& a, const QuatD& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

double Norm(const QuatD& q) { return std::sqrt(DotD(q, q)); }

// Unit length, or the identity for a zero or non-finite quaternion.
QuatD Normalize(const QuatD& q) {
  double n = Norm(q);
  if (!(n > 1e-30) || !std::isfinite(n)) return {0, 0, 0, 1};
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// sin and cos of half the angle. Half turns (whole multiples of 180 degrees) come out exact, so
// Euler(0, 180, 0) is exactly (0, 1, 0, 0) rather than carrying a 1e-17 w.
void HalfSinCos(double degrees, double& s, double& c) {
  double half = std::fmod(degrees * 0.5, 360.0);
  if (half < 0) half += 360.0;
  if (half == 0.0) { s = 0; c = 1; return; }
  if (half == 90.0) { s = 1; c = 0; return; }
  if (half == 180.0) { s = 0; c = -1; return; }
  if (half == 270.0) { s = -1; c = 0; return; }
  s = std::sin(half * kDegToRad);
  c = std::cos(half * kDegToRad);
}

QuatD AxisTurn(int axis, double degrees) {
  double s, c;
  HalfSinCos(degrees, s, c);
  QuatD q{0, 0, 0, c};
  (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
  return q;
}

// Degrees wrapped into [0, 360). Rounding residue around 0 reads as 0 (a float next to 360 cannot
// hold anything finer anyway), and a float just below 360 that rounds up to 360 folds to 0.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  if (wrapped < 1e-9 || wrapped > 360.0 - 1e-9) return 0.0f;
  float result = static_cast<float>(wrapped);
  return result >= 360.0f ? 0.0f : result;
}

// Rotation matrix (row, column) of a unit quaternion, rows r0, r1, r2.
struct Basis {
  double m[3][3];
};

Basis ToBasis(const QuatD& q) {
  double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
           {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
           {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Quaternion of an orthonormal basis (Shepperd's method: divide by the largest diagonal term).
QuatD FromBasis(const Basis& b) {
  const auto& m = b.m;
  double trace = m[0][0] + m[1][1] + m[2][2];
  QuatD q;
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2;
    q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
    q = {0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
  } else if (m[1][1] > m[2][2]) {
    double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
    q = {(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
  } else {
    double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
    q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s};
  }
  return Normalize(q);
}

struct Vec3D {
  double x, y, z;
};

Vec3D ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
double Dot3(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3D Cross3(const Vec3D& a, const Vec3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3D& v) { return std::sqrt(Dot3(v, v)); }
Vec3D Scaled(const Vec3D& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3D Minus(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

QuatD FromTo(const Vec3D& fromDir, const Vec3D& toDir) {
  double fromLength = Length(fromDir), toLength = Length(toDir);
  if (!(fromLength > 1e-20) || !(toLength > 1e-20)) return {0, 0, 0, 1};
  Vec3D a = Scaled(fromDir, 1 / fromLength), b = Scaled(toDir, 1 / toLength);
  double dot = Dot3(a, b);
  if (dot < -1 + 1e-12) {
    // Opposite: any perpendicular axis works; prefer the part of +y perpendicular to a, so a turn
    // between two horizontal directions stays upright.
    Vec3D axis = Minus(Vec3D{0, 1, 0}, Scaled(a, a.y));
    if (Length(axis) < 1e-6) axis = Minus(Vec3D{1, 0, 0}, Scaled(a, a.x));
    axis = Scaled(axis, 1 / Length(axis));
    return {axis.x, axis.y, axis.z, 0};
  }
  // Half-angle form: (a x b, 1 + a.b) normalised has half the angle between a and b.
  Vec3D c = Cross3(a, b);
  return Normalize({c.x, c.y, c.z, 1 + dot});
}

QuatD SlerpD(QuatD a, QuatD b, double t) {
  a = Normalize(a);
  b = Normalize(b);
  double dot = DotD(a, b);
  if (dot < 0) {  // q and -q are the same rotation; go the short way
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  double wa, wb;
  if (dot > 0.9999995) {
    // Nearly equal: sin(theta) vanishes, and linear interpolation is exact to float precision.
    wa = 1 - t;
    wb = t;
  } else {
    double theta = std::acos(std::min(dot, 1.0));
    double sinTheta = std::sin(theta);
    wa = std::sin((1 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  QuatD qx = AxisTurn(0, xDeg), qy = AxisTurn(1, yDeg), qz = AxisTurn(2, zDeg);
  return ToFloat(Multiply(Multiply(qy, qx), qz));
}

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
  Vec3D a = ToDouble(axis);
  double length = Length(a);
  if (!(length > 1e-20) || !std::isfinite(length)) return identity();
  double s, c;
  HalfSinCos(deg, s, c);
  a = Scaled(a, s / length);
  return ToFloat({a.x, a.y, a.z, c});
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  Vec3D f = ToDouble(forward);
  double forwardLength = Length(f);
  if (!(forwardLength > 1e-20) || !std::isfinite(forwardLength)) return identity();
  f = Scaled(f, 1 / forwardLength);
  // Left-handed basis: right = up x forward, then up = forward x right (exactly perpendicular).
  Vec3D right = Cross3(ToDouble(upwards), f);
  double rightLength = Length(right);
  if (!(rightLength > 1e-9 * std::max(1.0, Length(ToDouble(upwards))))) {
    return ToFloat(FromTo({0, 0, 1}, f));
  }
  right = Scaled(right, 1 / rightLength);
  Vec3D up = Cross3(f, right);
  Basis basis{{{right.x, up.x, f.x}, {right.y, up.y, f.y}, {right.z, up.z, f.z}}};
  return ToFloat(FromBasis(basis));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  return ToFloat(FromTo(ToDouble(from), ToDouble(to)));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The relative turn a^-1 b has angle 2 atan2(|v|, |w|); atan2 keeps small angles precise where
  // 2 acos(|a.b|) would round anything under about 0.03 degrees to zero.
  QuatD relative = Multiply(Conjugate(Normalize(ToDouble(a))), Normalize(ToDouble(b)));
  double v = std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
  return static_cast<float>(2 * std::atan2(v, std::fabs(relative.w)) * kRadToDeg);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  QuatD qa = ToDouble(a), qb = ToDouble(b);
  double sign = DotD(qa, qb) < 0 ? -1.0 : 1.0;
  double u = 1.0 - t, v = t * sign;
  return ToFloat(
      Normalize({qa.x * u + qb.x * v, qa.y * u + qb.y * v, qa.z * u + qb.z * v, qa.w * u + qb.w * v}));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return ToFloat(SlerpD(ToDouble(a), ToDouble(b), t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f || maxDegrees >= angle) return to;
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

Vector3 Quaternion::eulerAngles() const {
  QuatD q = Normalize(ToDouble(*this));
  Basis b = ToBasis(q);
  const auto& m = b.m;
  // With R = Ry Rx Rz: m[1][2] = -sin x, m[1][0] = cos x sin z, m[1][1] = cos x cos z,
  // m[0][2] = sin y cos x, m[2][2] = cos y cos x.
  double cosX = std::hypot(m[1][0], m[1][1]);
  double x = std::atan2(-m[1][2], cosX);
  double y, z;
  // In doubles the general form stays accurate to about 1e-16 / cos x. But once cos x is at the
  // level of the float quaternion's rounding, y and z are ruled by that rounding (a pole rotation
  // would read back as an arbitrary-looking pair). The pole form reads them cleanly and is off by
  // about cos x times z, hence the small threshold.
  if (cosX > 3e-7) {
    y = std::atan2(m[0][2], m[2][2]);
    z = std::atan2(m[1][0], m[1][1]);
  } else if (m[1][2] < 0) {
    // x = +90: only y - z is defined (m[0][1] = sin(y - z), m[0][0] = cos(y - z)); z is taken as 0.
    y = std::atan2(m[0][1], m[0][0]);
    z = 0;
  } else {
    // x = -90: only y + z is defined (m[0][1] = -sin(y + z), m[0][0] = cos(y + z)).
    y = std::atan2(-m[0][1], m[0][0]);
    z = 0;
  }
  return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Quaternion Quaternion::normalized() const { return ToFloat(Normalize(ToDouble(*this))); }

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  QuatD q = Normalize(ToDouble(*this));
  double v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (v < 1e-12) {
    angleDeg = 0;
    axis = Vector3::right();
    return;
  }
  angleDeg = WrapDegrees(2 * std::atan2(v, q.w) * kRadToDeg);
  axis = {static_cast<float>(q.x / v), static_cast<float>(q.y / v), static_cast<float>(q.z / v)};
}

}  // namespace engine
