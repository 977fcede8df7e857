// The shared input mapping as any front end feeds it (window points, origin top left): where
// pointers land on a dense display, which finger gets which id beside the mouse, what a key name
// the engine does not know does, and who turns the gyroscope.
#include "frontend/input/input_mapping.h"

#include <gtest/gtest.h>

#include "engine/input/input_source.h"

namespace frontend {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

class SharedInputMappingTest : public ::testing::Test {
 protected:
  void NextFrame() { input.OnPlatformEvents(1.0f / 60); }
  engine::InputSource input;
  InputMapping mapping{input};
};

TEST_F(SharedInputMappingTest, PointsBecomeDrawablePixelsFromTheBottom) {
  struct Case {
    const char* name;
    int width, height;
    float pixelsPerPoint;
    Vector2 point, expected;
  };
  const Case cases[] = {
      {"one pixel a point", 200, 100, 1, {10, 20}, {10, 80}},
      {"a dense display: two pixels a point", 400, 200, 2, {10, 20}, {20, 160}},
      {"a phone at 2.625 pixels a point", 1050, 2100, 2.625f, {200, 400}, {525, 1050}},
  };
  for (const Case& c : cases) {
    mapping.SetScreen(c.width, c.height, c.pixelsPerPoint);
    EXPECT_FLOAT_EQ(mapping.widthInPoints(), c.width / c.pixelsPerPoint) << c.name;
    mapping.FingerDown(7, c.point);
    NextFrame();
    ASSERT_EQ(input.touches().size(), 1u) << c.name;
    EXPECT_EQ(input.touches()[0].position, c.expected) << c.name;
    mapping.FingerUp(7, c.point);
    NextFrame();
    NextFrame();
  }
}

TEST_F(SharedInputMappingTest, FingersBesideTheMouseAndUnknownFingersAndKeys) {
  mapping.SetScreen(200, 100, 1);
  mapping.ButtonDown(PointerButton::Primary, {10, 10});
  mapping.FingerDown(0, {50, 50});  // the browser numbers its first finger 0: it is not touch 0 here
  NextFrame();
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[0].fingerId, 0) << "the mouse holds touch 0";
  EXPECT_EQ(input.touches()[1].fingerId, 1);
  mapping.FingerMoved(99, {1, 1});  // never went down
  mapping.FingerUp(99, {1, 1});
  mapping.KeyDown("no such key");
  mapping.KeyDown("escape");  // the phone's back key, as a backend names it
  NextFrame();
  EXPECT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Stationary);
  EXPECT_TRUE(input.GetKeyDown("escape"));
  EXPECT_FALSE(mapping.TakeScreenshotRequest());
}

TEST_F(SharedInputMappingTest, AMotionSensorTurnsTheGyroscopeInsteadOfTheDrag) {
  mapping.SetScreen(200, 100, 1);
  input.SetGyroEnabled(true);
  mapping.ButtonDown(PointerButton::Secondary, {100, 50});
  mapping.PointerMoved({150, 50}, {50, 0});
  mapping.EndEvents(0.25f);
  NextFrame();
  NextFrame();
  EXPECT_NEAR(input.gyroRotationRate().y, -3.14159265f, 1e-4f) << "a quarter width in a quarter second";
  mapping.SensorGyroRate({0.5f, 0, 0});
  mapping.PointerMoved({190, 50}, {40, 0});
  mapping.EndEvents(0.25f);
  NextFrame();
  NextFrame();
  EXPECT_EQ(input.gyroRotationRate(), Vector3(0.5f, 0, 0)) << "the drag no longer turns it";
}

}  // namespace
}  // namespace frontend
