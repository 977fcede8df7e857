/*
 * Checks float colour interpolation, with and without clamping, and conversion to and from 8-bit
 * channels. A from-to pair that also changes alpha shows that all four channels are blended.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorTest, LerpClampsAndConstants) {
  Color from = Color::black(), to = Color::white().WithAlpha(0);
  EXPECT_EQ(Color::Lerp(from, to, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::Lerp(from, to, 4), to);
  EXPECT_EQ(Color::Lerp(from, to, -4), from);
  EXPECT_EQ(Color::LerpUnclamped(from, to, 2), Color(2, 2, 2, -1));
  EXPECT_EQ(Color::clear(), Color());
  EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
}

TEST(ColorTest, Color32RoundsAndClamps) {
  // 0.5 * 255 = 127.5 rounds up to 128; NaN has to end as 0.
  EXPECT_EQ(Color32::FromColor({0.5f, 1.2f, -0.3f, NAN}), Color32(128, 255, 0, 0));
  for (int v : {0, 1, 127, 128, 254, 255}) {
    Color32 c(static_cast<std::uint8_t>(v), 0, 0, 255);
    EXPECT_EQ(Color32::FromColor(c.ToColor()), c) << v;
  }
}

}  // namespace
}  // namespace engine
