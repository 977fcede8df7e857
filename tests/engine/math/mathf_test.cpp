/*
 * Checks scalar interpolation and angle helpers against values worked out by hand. One table feeds
 * the same t to the clamped, unclamped and smooth variants, so their differences outside 0 to 1
 * stand side by side.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MathfTest, InterpolationClampsTExceptUnclamped) {
  struct Case {
    float t, lerp, lerpUnclamped, smooth;
  };
  // a = 2, b = 6. SmoothStep: s = 3t^2 - 2t^3, so t = 0.25 gives s = 0.15625.
  const Case cases[] = {{-1, 2, -2, 2}, {0, 2, 2, 2}, {0.25f, 3, 3, 2.625f}, {0.5f, 4, 4, 4},
                        {1, 6, 6, 6},   {3, 6, 14, 6}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, c.t), c.lerp) << "t " << c.t;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 6, c.t), c.lerpUnclamped) << "t " << c.t;
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 6, c.t), c.smooth) << "t " << c.t;
  }
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(6, 2, 0.25f), 5.375f);  // works downwards too
  EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  // (10 - 2) / (6 - 2) = 2, clamped to 1. The next line has equal ends, where the division would
  // be 0 / 0.
  EXPECT_EQ(Mathf::InverseLerp(2, 6, 10), 1.0f);
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
}

TEST(MathfTest, AngleHelpers) {
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
  // Climbs to 2, then comes back down to 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  EXPECT_EQ(Mathf::MoveTowards(1, 1.5f, 1), 1.5f);
  EXPECT_EQ(Mathf::MoveTowards(1, -5, 2), -1.0f);
}

}  // namespace
}  // namespace engine
