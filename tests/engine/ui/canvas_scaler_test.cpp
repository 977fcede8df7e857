/*
 * Runs a table of cases through ComputeScaleFactor, for a constant factor and for factors derived
 * from the screen and reference sizes. Each row fills a fresh scaler, so no setting carries over
 * to the next. Sizes or constants that cannot give a usable factor must yield 1, never zero or
 * infinity.
 */
#include "engine/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

TEST(CanvasScalerTest, ScaleFactorForEachMode) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* label;
    Mode mode;
    // For a 1000x1000 reference on a 2000x500 screen the ratios are 2 and 0.5: Expand takes the
    // smaller, Shrink the larger.
    Match match;
    // 0 takes the width ratio and 1 the height ratio, here 1080 / 600 = 1.8. Values outside that
    // range are clamped, so 7 acts as 1.
    float matchWidthOrHeight;
    Vector2 reference;
    // Returned as it is in constant mode when positive; -1 gives 1.
    float constant;
    Vector2 screen;
    float expected;
  };
  // clang-format off
  const Case cases[] = {
      {"constant", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, {800, 600}, 2.5f, {1920, 1080}, 2.5f},
      {"constant <= 0", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, {800, 600}, -1, {1920, 1080}, 1},
      {"match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1280, 720}, 1, {1920, 1080}, 1.5f},
      {"match height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {800, 600}, 1, {1920, 1080}, 1.8f},
      // Halfway between 2 (width) and 0.5 (height) in log space: 1.
      {"match half", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {1000, 1000}, 1, {2000, 500}, 1},
      {"match clamped", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 7, {800, 600}, 1, {1920, 1080}, 1.8f},
      {"match NaN", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, nan, {1280, 720}, 1, {1920, 1080}, 1.5f},
      {"expand", Mode::ScaleWithScreenSize, Match::Expand, 0, {1000, 1000}, 1, {2000, 500}, 0.5f},
      {"shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, {1000, 1000}, 1, {2000, 500}, 2},
      // The shorter sides: a phone held either way, and a tablet against a landscape reference.
      {"shorter side, landscape", Mode::ScaleWithScreenSize, Match::ShorterSide, 0, {1920, 1080}, 1, {2340, 1080}, 1},
      {"shorter side, portrait", Mode::ScaleWithScreenSize, Match::ShorterSide, 0, {1920, 1080}, 1, {1080, 2340}, 1},
      {"shorter side, tablet", Mode::ScaleWithScreenSize, Match::ShorterSide, 0, {1920, 1080}, 1, {768, 1024}, 768.0f / 1080},
      {"shorter side, zero", Mode::ScaleWithScreenSize, Match::ShorterSide, 0, {1920, 1080}, 1, {0, 1024}, 1},
      {"portrait", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1080, 1920}, 1, {540, 960}, 0.5f},
      {"zero reference", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {0, 720}, 1, {1920, 1080}, 1},
      {"zero screen", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1280, 720}, 1, {0, 0}, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    scaler.screenMatchMode = c.match;
    scaler.matchWidthOrHeight = c.matchWidthOrHeight;
    scaler.referenceResolution = c.reference;
    scaler.scaleFactor = c.constant;
    // A tolerance is needed because ratios such as 768 / 1080 and the blend in log space are
    // rounded.
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-5f) << c.label;
  }
}

}  // namespace
}  // namespace engine
