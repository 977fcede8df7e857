// The lens a camera is taken to have before it is calibrated: each shape of frame, held either
// way, gets the field of view of the phone camera form nearest it, with square pixels.
#include "frontend/tracker/default_lens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "frontend/tracker/calibration_store.h"

namespace tracker {
namespace {

TEST(DefaultLensTest, EachFrameShapeGetsItsNearestFormsFieldOfView) {
  struct Case {
    int width, height;
    const char* form;
    double horizontalDeg, verticalDeg;
  };
  const Case cases[] = {
      {1280, 720, "16:9", 64.0, 38.73},  {1920, 1080, "16:9", 64.0, 38.73}, {720, 1280, "9:16", 38.73, 64.0},
      {640, 480, "4:3", 66.0, 51.94},    {480, 640, "3:4", 51.94, 66.0},
      // Others: a crop of the nearest form, keeping its long side when longer, else its short side.
      {2560, 1080, "16:9", 64.0, 29.54}, {720, 480, "4:3", 66.0, 46.82},   {640, 640, "4:3", 51.94, 51.94},
      {1080, 2400, "9:16", 31.41, 64.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const DefaultLens lens = DefaultLensFor(c.width, c.height);
    EXPECT_EQ(lens.form, c.form);
    EXPECT_NEAR(lens.horizontalDeg, c.horizontalDeg, 0.05);
    EXPECT_NEAR(lens.verticalDeg, c.verticalDeg, 0.05);
    // The matrix says the same, centred, with square pixels.
    const CameraCalibration k = DefaultCalibration(c.width, c.height);
    EXPECT_EQ(k.matrix[0], k.matrix[4]);
    EXPECT_NEAR(360 / std::numbers::pi * std::atan(c.width / 2.0 / k.matrix[0]), c.horizontalDeg, 0.05);
    EXPECT_EQ(k.matrix[2], c.width / 2.0);
    EXPECT_EQ(k.matrix[5], c.height / 2.0);
    EXPECT_EQ(CheckCalibration(k), "");
  }
}

TEST(DefaultLensTest, NoFrameSizeHasNoLens) {
  for (auto [w, h] : {std::pair{0, 720}, std::pair{1280, 0}, std::pair{-4, -3}}) {
    EXPECT_EQ(DefaultLensFor(w, h).focalPixels, 0) << w << "x" << h;
    EXPECT_NE(CheckCalibration(DefaultCalibration(w, h)), "") << w << "x" << h;
  }
}

}  // namespace
}  // namespace tracker
