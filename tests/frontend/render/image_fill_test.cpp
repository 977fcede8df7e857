/*
 * Checks the geometry behind partly filled images without any drawing. FilledImagePolygon is run
 * over combinations of method, origin, direction and amount, and Area turns each outline into a
 * number to compare with the amount. Further cases pin the sweep direction, the empty results and
 * the centred rectangle that PreservedAspectRect returns.
 */
#include "frontend/render/image_fill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace frontend {
namespace {

using engine::FillMethod;

// Shoelace formula: the cross products of neighbouring corners add up to twice the signed area.
// Taking the absolute value makes either winding acceptable, and an empty outline gives 0.
float Area(const std::vector<engine::Vector2>& p) {
  float twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

TEST(ImageFillTest, PolygonCoversTheFillAmountOfTheRectangle) {
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                            FillMethod::Radial360})
    for (int origin = 0; origin < 4; ++origin)
      for (bool clockwise : {true, false})
        for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
          auto polygon = FilledImagePolygon(method, origin, clockwise, amount);
          // Radial fills sweep angles, not areas; half and whole sweeps cover half and all by symmetry.
          bool linear = method == FillMethod::Horizontal || method == FillMethod::Vertical;
          if (linear || amount == 0.5f || amount == 1.0f) {
            EXPECT_NEAR(Area(polygon), amount, 1e-4f)
                << static_cast<int>(method) << " origin " << origin << " cw " << clockwise << " amount " << amount;
          }
          for (const auto& p : polygon) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 1.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 1.0f);
          }
        }
}

TEST(ImageFillTest, RadialSweepsStartAtTheirOriginAndTurnTheAskedWay) {
  // Clockwise from the bottom, a quarter of a full turn covers the bottom-left quarter.
  auto quarter = FilledImagePolygon(FillMethod::Radial360, 0, true, 0.25f);
  // Without this an empty polygon would pass the loop below unchecked.
  ASSERT_GE(quarter.size(), 3u);
  for (const auto& p : quarter) {
    EXPECT_LE(p.x, 0.5f + 1e-5f);
    EXPECT_LE(p.y, 0.5f + 1e-5f);
  }
  auto other = FilledImagePolygon(FillMethod::Radial360, 0, false, 0.25f);
  for (const auto& p : other) EXPECT_GE(p.x, 0.5f - 1e-5f) << "counter-clockwise from the bottom goes right";
  EXPECT_TRUE(FilledImagePolygon(FillMethod::Radial360, 0, true, 0.0f).empty());
  // A fill amount that is not a number must give no polygon, just as zero does.
  EXPECT_TRUE(FilledImagePolygon(FillMethod::Horizontal, 0, true, std::nanf("")).empty());
}

TEST(ImageFillTest, PreservedAspectKeepsTheSpriteShapeCentred) {
  // A square sprite in a 200 x 100 rectangle fits as 100 x 100: half the width, with a quarter
  // left on each side.
  engine::Rect wide = PreservedAspectRect(200, 100, 50, 50);
  EXPECT_FLOAT_EQ(wide.x, 0.25f);
  EXPECT_FLOAT_EQ(wide.width, 0.5f);
  EXPECT_FLOAT_EQ(wide.height, 1.0f);
  engine::Rect tall = PreservedAspectRect(100, 100, 100, 50);
  EXPECT_FLOAT_EQ(tall.y, 0.25f);
  EXPECT_FLOAT_EQ(tall.height, 0.5f);
}

}  // namespace
}  // namespace frontend
