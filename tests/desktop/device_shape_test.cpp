/*
 * Checks how a device shape is read from text and how it is shrunk to a limit. Parsing is tried as
 * a table of accepted and refused strings, where a refusal must also leave an error quoting the
 * input. Fitting is tried with one shape over the limit and one under it.
 */
#include "desktop/device_shape.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(DeviceShapeTest, ParsesNamedShapesAndSizes) {
  struct Case {
    const char* text;
    bool ok;
    // Compared when ok is true; refused rows carry zeros as filler.
    int width, height;
  } cases[] = {{"phone", true, 960, 540}, {"tablet", true, 1024, 768}, {"640x480", true, 640, 480},
               {"480x640", true, 480, 640}, {"0x480", false, 0, 0},     {"640x", false, 0, 0},
               {"x480", false, 0, 0},       {"640x480x2", false, 0, 0}, {"-640x480", false, 0, 0},
               {"20000x10", false, 0, 0},   {"Phone", false, 0, 0},     {"", false, 0, 0}};
  for (const Case& c : cases) {
    DeviceShape shape;
    std::string error;
    EXPECT_EQ(ParseDeviceShape(c.text, &shape, &error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(shape.width, c.width) << c.text;
      EXPECT_EQ(shape.height, c.height) << c.text;
    } else {
      EXPECT_NE(error.find(c.text), std::string::npos) << "the error names what was given: " << error;
    }
  }
}

TEST(DeviceShapeTest, FittingShrinksSizeAndDensityTogether) {
  // The width is the tighter limit: 1280/1920 is 2/3 while 1000/1080 is about 0.93, so 2/3 scales
  // everything, giving 1080 to 720 and 400 dpi to 266.67.
  DeviceShape big = FitWithin({1920, 1080, 400}, 1280, 1000);
  EXPECT_EQ(big.width, 1280);
  EXPECT_EQ(big.height, 720);
  EXPECT_NEAR(big.dpi, 266.67f, 0.01f) << "the same physical size";
  DeviceShape small = FitWithin({640, 480, 96}, 1280, 1000);
  EXPECT_EQ(small.width, 640) << "never enlarged";
  EXPECT_EQ(small.dpi, 96);
}

}  // namespace
}  // namespace desktop
