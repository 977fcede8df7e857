/*
 * Checks the matrix builders by applying their results to points and comparing with the same work
 * done by quaternion and vector, or with hand-made values. The placement matrices are also
 * inverted, since the inverse of a camera placement serves as its view matrix. Comparisons of
 * rotated results use a tolerance, while results that need no rounding are compared exactly.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

void ExpectNearIdentity(const Matrix4x4& m) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_NEAR(m(row, column), row == column ? 1.0f : 0.0f, 1e-5f) << row << "," << column;
    }
  }
}

TEST(Matrix4x4Test, TRSMatchesScaleThenRotationThenTranslation) {
  Vector3 position{1, -2, 3};
  Quaternion rotation = Quaternion::Euler(30, 60, -45);
  Vector3 scale{2, 0.5f, -3};
  Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
  EXPECT_EQ(m.m[12], 1.0f) << "column-major: translation lives in m[12..14]";
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0.3f, -4, 7)}) {
    Vector3 expected = rotation * Vector3::Scale(p, scale) + position;
    ExpectNear(m.MultiplyPoint3x4(p), expected);
    ExpectNear(m.MultiplyPoint(p), expected);
    // A direction gets the scale and rotation but not the translation, so position is absent here.
    ExpectNear(m.MultiplyVector(p), rotation * Vector3::Scale(p, scale));
  }
  // The rightmost factor acts first on a point: scale, then rotation, then translation. Another
  // order would move or skew the result, because the scale is not uniform.
  Matrix4x4 composed = Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed.m[i], m.m[i], 1e-6f) << i;
}

TEST(Matrix4x4Test, InverseAndTranspose) {
  Matrix4x4 m = Matrix4x4::TRS({5, 6, -7}, Quaternion::Euler(10, 200, 33), {2, 3, 4});
  ExpectNearIdentity(m * m.inverse());
  ExpectNearIdentity(m.inverse() * m);
  Vector3 p{1, 2, 3};
  ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
  // The bottom row of a projection is not 0, 0, 0, 1, so this needs a full 4x4 inverse and not
  // just one for placements.
  Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
  ExpectNearIdentity(projection * projection.inverse());

  Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
  // Starts as identity so that a failed Inverse writing anything else to its output would show.
  Matrix4x4 untouched = Matrix4x4::identity();
  EXPECT_FALSE(Matrix4x4::Inverse(singular, untouched));
  EXPECT_EQ(untouched, Matrix4x4::identity());
  // The member form has no way to report failure, so a matrix without an inverse gives zero.
  EXPECT_EQ(singular.inverse(), Matrix4x4::zero());
  EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24);

  Matrix4x4 t = m.transpose();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
  }
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumToNdc) {
  const float near = 0.3f, far = 100, aspect = 2;
  Matrix4x4 p = Matrix4x4::Perspective(90, aspect, near, far);
  // The camera looks along +z: the near plane goes to depth -1, the far plane to +1.
  ExpectNear(p.MultiplyPoint({0, 0, near}), {0, 0, -1});
  ExpectNear(p.MultiplyPoint({0, 0, far}), {0, 0, 1});
  // With a 90 degree vertical field of view the top edge at depth d is y = d; the right edge x = 2d.
  ExpectNear(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z});
  // At depth 10 the half height is 10 * tan(45) = 10 and the half width is 2 * 10 = 20, so this
  // point is the lower right corner.
  ExpectNear(p.MultiplyPoint({20, -10, 10}), {1, -1, p.MultiplyPoint({0, 0, 10}).z});
  // Depth grows monotonically from near to far.
  EXPECT_LT(p.MultiplyPoint({0, 0, 1}).z, p.MultiplyPoint({0, 0, 2}).z);
  // Parameters without a projection do not produce NaNs.
  EXPECT_EQ(Matrix4x4::Perspective(60, 0, 0.3f, 100), Matrix4x4::identity());
  // Equal near and far planes leave no depth range to divide by.
  EXPECT_EQ(Matrix4x4::Perspective(60, 1, 5, 5), Matrix4x4::identity());
  EXPECT_EQ(Matrix4x4::Perspective(0, 1, 0.3f, 100), Matrix4x4::identity());

  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
  // No perspective division here: x = 4 is the right edge, y = -3 the bottom and z = 1 the near
  // plane, whatever the depth.
  ExpectNear(o.MultiplyPoint({4, -3, 1}), {1, -1, -1});
  ExpectNear(o.MultiplyPoint({0, 0, 11}), {0, 0, 1});
}

TEST(Matrix4x4Test, LookAtPlacesACameraFacingItsTarget) {
  // A story camera at (0, 0, -35) looking at the origin.
  Matrix4x4 placement = Matrix4x4::LookAt({0, 0, -35}, {0, 0, 0});
  ExpectNear(placement.MultiplyVector(Vector3::forward()), {0, 0, 1});
  Matrix4x4 view = placement.inverse();
  ExpectNear(view.MultiplyPoint3x4({0, 0, 0}), {0, 0, 35});
  ExpectNear(view.MultiplyPoint3x4({1, 2, 0}), {1, 2, 35});  // right stays right, up stays up

  Vector3 eye{3, 4, -5}, target{-1, 0, 2};
  Matrix4x4 look = Matrix4x4::LookAt(eye, target);
  // The distance is sqrt(16 + 16 + 49) = 9, so the local point (0, 0, 9) has to land on the
  // target. That also shows that the matrix adds no scale along z.
  ExpectNear(look.MultiplyPoint3x4({0, 0, Vector3::Distance(eye, target)}), target);
  EXPECT_GT(look.MultiplyVector(Vector3::up()).y, 0);
  EXPECT_NEAR(look.MultiplyVector(Vector3::right()).y, 0, 1e-6f);  // no roll
}

}  // namespace
}  // namespace engine
