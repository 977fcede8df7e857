/*
 * Checks Vector2 conversions, lengths, dot product and interpolation: going to Vector3 fills z
 * with 0, and coming back drops it.
 */
#include "engine/math/vector2.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Vector2Test, ConvertsToAndFromVector3) {
  Vector3 asVector3 = Vector2(1.5f, -2);
  EXPECT_EQ(asVector3, Vector3(1.5f, -2, 0));
  EXPECT_EQ(Vector2(Vector3(4, 5, 6)), Vector2(4, 5));
}

TEST(Vector2Test, LengthsAndInterpolation) {
  EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5);
  EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5);
  EXPECT_EQ(Vector2(0, 0).normalized(), Vector2::zero());
  // Only y is compared, so the sign of the zero in x does not matter.
  EXPECT_FLOAT_EQ(Vector2(0, -7).normalized().y, -1);
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 2), Vector2(2, 4));
  EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {2, 4}, 2), Vector2(4, 8));
  EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, -4}), -5);
}

}  // namespace
}  // namespace engine
