/*
 * Checks vector angles, interpolation, projection and equality, with much attention to very small
 * and very large inputs. Equality has no tolerance, so results that involve rounding go through
 * ExpectNear, while end points of a movement must match their target exactly.
 */
#include "engine/math/vector3.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST(Vector3Test, AngleInDegreesZeroForNearZeroVectors) {
  struct Case {
    Vector3 a, b;
    float degrees;
  };
  // Squaring 1e20 gives 1e40, beyond the float limit of about 3.4e38. For the small vectors 1e-8
  // squared is 1e-16, below the cut-off, and 1e-6 squared is 1e-12, above it.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},
      {{1, 0, 0}, {-1, 0, 0}, 180},
      {{1, 1, 0}, {2, 2, 0}, 0},
      {{1, 0, 0}, {1, 1, 0}, 45},
      {{0, 0, 5}, {0, 3, -3}, 135},
      {{1e-8f, 0, 0}, {0, 1, 0}, 0},  // sqrMagnitude below 1e-15
      {{0, 0, 0}, {0, 0, 0}, 0},
      {{1e20f, 0, 0}, {0, 1e20f, 0}, 90},  // no overflow
      {{1e-6f, 0, 0}, {0, 1e-6f, 0}, 90},  // small but above the cut-off
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-4f) << c.a.x << "," << c.a.y << "," << c.a.z;
  }
  // Tiny angles keep their precision (acos of a dot product would give 0 here).
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-5f, 0}), 5.7295779e-4f, 1e-7f);
}

TEST(Vector3Test, SignedAngleFollowsTheLeftHandRule) {
  // Turning +z to +x about +y is positive, the same sense as Euler(0, 90, 0).
  EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90, 1e-4f);
  // Swapping the two vectors turns the other way about the same axis, so only the sign changes.
  EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 0, 1}, Vector3::up()), -90, 1e-4f);
}

TEST(Vector3Test, LerpClampsAndMoveTowardsLandsExactly) {
  Vector3 a{0, 0, 0}, b{10, -10, 4};
  EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(20, -20, 8));
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, -5, 2));

  Vector3 start{0.1f, 0.2f, 0.3f}, target{3.7f, -1.1f, 9.9f};
  Vector3 step = Vector3::MoveTowards(start, target, 1);
  EXPECT_NEAR(Vector3::Distance(start, step), 1, 1e-5f);
  // The step is longer than the way left, so the target is returned as it is.
  EXPECT_EQ(Vector3::MoveTowards(start, target, 100), target);  // exact, not 1e-7 away
  EXPECT_EQ(Vector3::MoveTowards(target, target, 1), target);
}

TEST(Vector3Test, ProjectionsAndNormalisation) {
  Vector3 v{3, 4, 5};
  // The axis has length 2, so the dot product 8 must be divided by the squared length 4: 2 * 8 / 4
  // = 4.
  ExpectNear(Vector3::Project(v, {0, 2, 0}), {0, 4, 0});
  ExpectNear(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5});
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, -1, 0}), Vector3(1, -1, -2));
  EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, -1, 0}), Vector3(3, 5, 0));
}

TEST(Vector3Test, EqualityIsExact) {
  // 3.0000002f is the next float above 3, the smallest difference there can be.
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0000002f));
  EXPECT_EQ(Vector3(0.1f, 0.2f, 0.3f), Vector3(0.1f, 0.2f, 0.3f));
}

}  // namespace
}  // namespace engine
