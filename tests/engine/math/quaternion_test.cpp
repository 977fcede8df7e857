/*
 * Checks that rotations turn vectors the expected way, compose in the expected order and survive
 * being read back as Euler angles or as angle and axis. Results are compared mostly by what they
 * do, through a rotated vector or the angle between two rotations, because q and -q are the same
 * rotation and several Euler triples can describe one. Exact comparison is kept for cases with a
 * fixed answer, such as the identity returned for unusable input. The later tests cover building
 * rotations from directions and stepping or blending between them.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation: q and -q both qualify.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float toleranceDeg = 1e-3f) {
  // The angle is 0 for q against -q, which a comparison of components would reject. The components
  // are printed because the angle alone does not tell which rotation went wrong.
  EXPECT_LT(Quaternion::Angle(actual, expected), toleranceDeg)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ") vs (" << expected.x
      << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

// The dot product of q with itself is its squared length, so no square root is needed to test for
// 1.
void ExpectUnit(const Quaternion& q) { EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f); }

TEST(QuaternionTest, EulerTurnsVectorsLeftHanded) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
  // Order z, then x, then y about the parent axes: z = 90 takes +x to +y, x = 90 takes +y to +z,
  // y = 90 takes +z to +x.
  ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3(1, 0, 0), {1, 0, 0});
  ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3(0, 0, 1), {0, -1, 0});
  ExpectSameRotation(Quaternion::Euler(30, 40, 50),
                     Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50));
  // A half turn has a half angle of 90 degrees: its sine 1 goes to y and its cosine 0 to w.
  EXPECT_EQ(Quaternion::Euler(0, 180, 0), Quaternion(0, 1, 0, 0));
}

TEST(QuaternionTest, OwnAxesVersusWorldAxes) {
  // A quarter turn about y, then a quarter turn about the object's own x: own x is now world -z,
  // so the nose (forward, now +x) pitches down to -y.
  Quaternion rotation = Quaternion::Euler(0, 90, 0);
  // A factor on the right turns about the object's own axes, one on the left about the parent's.
  // Swapping them gives the world case below.
  Quaternion local = rotation * Quaternion::Euler(90, 0, 0);
  ExpectNear(local * Vector3::forward(), {0, -1, 0});
  ExpectNear(local * Vector3::right(), {0, 0, -1});
  // The same turn about the world x leaves the nose where it is.
  Quaternion world = Quaternion::Euler(90, 0, 0) * rotation;
  ExpectNear(world * Vector3::forward(), {1, 0, 0});
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  struct Case {
    Vector3 in, out;
  };
  // Inputs outside 0 to 360 come back wrapped: -10 reads as 350 and 720 as 0. The x values stay
  // within 90 degrees of level, where the three angles can be recovered as they were given.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{350, 10, 0}, {350, 10, 0}},   {{0, 270, 45}, {0, 270, 45}},
      {{-10, -20, -30}, {350, 340, 330}}, {{30, 45, 60}, {30, 45, 60}}, {{89, 200, 300}, {89, 200, 300}},
      {{271, 5, 355}, {271, 5, 355}},  {{0, 720, 0}, {0, 0, 0}},       {{0, 180, 0}, {0, 180, 0}},
      {{0, 0, 359.5f}, {0, 0, 359.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    Vector3 read = Quaternion::Euler(c.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(read[i], 0.0f);
      EXPECT_LT(read[i], 360.0f);
      // Compared around the circle, so that a reading of 359.999 counts as close to an expected 0.
      EXPECT_NEAR(Mathf::DeltaAngle(read[i], c.out[i]), 0.0f, 2e-3f) << "axis " << i << " read " << read[i];
    }
  }
}

TEST(QuaternionTest, EulerAnglesAtAndNearThePolesGiveTheSameRotation) {
  // Beyond 90 degrees of pitch the angles may come back as another triple: (100, 20, 30) is the
  // same rotation as (80, 200, 210). So only the range and the resulting rotation are checked, not
  // the numbers.
  const Vector3 cases[] = {{90, 0, 0},       {90, 30, 0},        {90, 0, 30},   {90, 30, 75},
                           {270, 0, 0},      {-90, 120, 40},     {89.99f, 30, 170}, {90.01f, 300, 10},
                           {270.002f, 5, 200}, {100, 20, 30},   {180, 0, 0},   {135, 250, 10}};
  for (const Vector3& in : cases) {
    SCOPED_TRACE(testing::Message() << "Euler(" << in.x << ", " << in.y << ", " << in.z << ")");
    Quaternion q = Quaternion::Euler(in);
    Vector3 read = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(read[i], 0.0f);
      EXPECT_LT(read[i], 360.0f);
    }
    ExpectSameRotation(Quaternion::Euler(read), q);
  }
  // Exactly at the pole z folds into y.
  Vector3 pole = Quaternion::Euler(90, 30, 75).eulerAngles();
  // Looking straight down, y and z turn about the same line and only their difference counts. With
  // z put to 0, y has to carry 30 - 75 = -45, which reads as 315.
  EXPECT_NEAR(pole.x, 90, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(pole.y, 30 - 75), 0, 1e-3f);
  EXPECT_EQ(pole.z, 0.0f);
}

TEST(QuaternionTest, EulerAnglesRoundTripOverAGrid) {
  // Composed and normalised rotations (as a transform would hold) read back to themselves.
  for (float x = -180; x <= 180; x += 22.5f) {
    for (float y = -180; y <= 180; y += 30) {
      for (float z = -180; z <= 180; z += 45) {
        // Here x is applied last, after y, unlike in a single Euler call, so the angles read back
        // are in general not the loop values. The product also carries rounding errors, which can
        // push a sine slightly past 1 near the poles.
        Quaternion q = (Quaternion::Euler(x, 0, 0) * Quaternion::Euler(0, y, z)).normalized();
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        // ASSERT stops at the first bad grid point, which keeps one fault from printing up to 17 *
        // 13 * 9 messages.
        ASSERT_LT(Quaternion::Angle(back, q), 1e-3f) << x << " " << y << " " << z;
      }
    }
  }
}

TEST(QuaternionTest, AngleBetweenRotations) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90, 1e-4f);
  // From 10 to 350 the short way round is 20 degrees, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(180, 0, 0)), 180, 1e-4f);
  Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);  // same rotation
  // Small angles are not swallowed by rounding.
  EXPECT_NEAR(Quaternion::Angle(q, q * Quaternion::AngleAxis(0.01f, Vector3::up())), 0.01f, 1e-4f);
}

TEST(QuaternionTest, AngleAxisAndToAngleAxis) {
  Quaternion q = Quaternion::AngleAxis(90, {0, 5, 0});  // axis need not be unit length
  ExpectSameRotation(q, Quaternion::Euler(0, 90, 0));
  ExpectUnit(q);
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
  float angle;
  Vector3 axis;
  // An angle above 180 is read back as given, not as 110 degrees about the opposite axis.
  Quaternion::AngleAxis(250, {1, 1, 0}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 250, 1e-3f);
  ExpectNear(axis, Vector3(1, 1, 0).normalized());
}

TEST(QuaternionTest, LookRotationTurnsForwardKeepsUp) {
  struct Case {
    Vector3 forward, up;
  };
  // The inputs include forwards and ups that are not of unit length and ups that are not at right
  // angles to forward, so LookRotation has to normalise and straighten them itself.
  const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}},
                        {{3, 4, 5}, {0, 1, 0}},  {{1, -2, 0.5f}, {1, 1, 1}}, {{0, 0, 2}, {1, 0, 0}},
                        {{-1, 0.1f, -1}, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z
                                    << ")");
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    ExpectUnit(q);
    ExpectNear(q * Vector3::forward(), c.forward.normalized());
    Vector3 up = q * Vector3::up();
    // +y lies in the plane of forward and up, on up's side.
    EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).normalized()), 0, 1e-5f);
    // The zero dot product above also holds for an upside-down result, so the sign has to be
    // checked as well.
    EXPECT_GT(Vector3::Dot(up, c.up), 0);
  }
  ExpectSameRotation(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0));
  // Forward tilted down by 45 degrees is a positive x angle, as in the Euler test, where x = 90
  // sends +z to -y.
  ExpectSameRotation(Quaternion::LookRotation({0, -1, 1}), Quaternion::Euler(45, 0, 0));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // up parallel to forward: still faces forward.
  ExpectNear(Quaternion::LookRotation({0, 2, 0}) * Vector3::forward(), {0, 1, 0});
  ExpectNear(Quaternion::LookRotation({0, -1, 0}, {0, -3, 0}) * Vector3::forward(), {0, -1, 0});
}

TEST(QuaternionTest, FromToRotation) {
  // For opposite directions the cross product is zero and gives no axis, so another one has to be
  // chosen. Three of the pairs cover this along different lines, and the last pair needs no turn
  // at all.
  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {3, 0, 4}}, {{1, 2, 3}, {-2, 0.5f, 1}},
                              {{0, 0, 1}, {0, 0, -1}}, {{0, 2, 0}, {0, -1, 0}}, {{1, 1, 0}, {-1, -1, 0}},
                              {{1, 0, 0}, {1, 0, 0}}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(testing::Message() << "from (" << p[0].x << ", " << p[0].y << ", " << p[0].z << ") to (" << p[1].x
                                    << ", " << p[1].y << ", " << p[1].z << ")");
    Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
    ExpectUnit(q);
    ExpectNear(q * p[0].normalized(), p[1].normalized());
    // Many rotations carry one direction onto the other, differing by a twist about the target.
    // Only the one without a twist turns by exactly the angle between the two.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(p[0], p[1]), 1e-3f);
  }
  // Turning round between horizontal directions stays upright.
  ExpectNear(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3::up(), {0, 1, 0});
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, LerpAndSlerpTakeTheShorterArcAndClamp) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::Euler(0, 90, 0);
  Quaternion bFlipped{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
  // Both functions share one signature, so the same checks run through a pointer to each.
  for (auto interpolate : {&Quaternion::Lerp, &Quaternion::Slerp}) {
    // Without flipping the sign of one end, the blend would take the 270 degree way round and its
    // middle would be -135 degrees instead of 45.
    Quaternion half = interpolate(a, bFlipped, 0.5f);
    ExpectUnit(half);
    ExpectSameRotation(half, Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(interpolate(a, b, 2.0f), b);
    ExpectSameRotation(interpolate(a, b, -1.0f), a);
  }
  // Slerp keeps constant angular speed; nlerp does not.
  Quaternion big = Quaternion::Euler(0, 160, 0);
  // A quarter of 160 is 40. Lerp mixes the components in a straight line and then normalises,
  // which gives about 34.5 degrees here.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, big, 0.25f)), 40, 1e-3f);
  EXPECT_GT(std::fabs(Quaternion::Angle(a, Quaternion::Lerp(a, big, 0.25f)) - 40), 1.0f);
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, Quaternion::Euler(0, 40, 0), 2.0f),
                     Quaternion::Euler(0, 80, 0));
  ExpectSameRotation(Quaternion::LerpUnclamped(a, b, 0.0f), a);
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershoot) {
  Quaternion from = Quaternion::identity();
  Quaternion to = Quaternion::Euler(0, 90, 0);
  Quaternion step = Quaternion::RotateTowards(from, to, 30);
  ExpectSameRotation(step, Quaternion::Euler(0, 30, 0));
  // The allowed step is larger than the 90 degrees left, so the target itself is returned and not
  // a blend that is off by rounding.
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 90.5f), to);  // lands exactly
  // With no angle left, dividing the step by the angle would be a division by zero.
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 10), to);
}

TEST(QuaternionTest, NormalizedNeverReturnsNaN) {
  ExpectSameRotation(Quaternion(0, 2, 0, 0).normalized(), Quaternion::Euler(0, 180, 0));
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
  // NaN does not compare equal even to itself, so this passes only if the components have been
  // replaced.
  EXPECT_EQ(Quaternion(NAN, 0, 0, 1).normalized(), Quaternion::identity());
}

}  // namespace
}  // namespace engine
