/*
 * Checks that a tap, a drag or a key hold, started by one call, plays out as ordinary touch, mouse
 * and key state over the following frames. The fixture drives a headless platform's input source
 * directly. A gesture call changes nothing visible by itself; Frame() advances it by a sixtieth of
 * a second, so the tests step first and read afterwards.
 */
#include "engine/input/gestures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class GesturesTest : public ::testing::Test {
 protected:
  void Frame() { platform->RunPlatformEvents(kFrame); }
  std::unique_ptr<Platform> platform = Platform::Headless();
  // Declared after platform because members are initialised in declaration order and this
  // reference is obtained from *platform.
  InputSource& in = InputSource::Of(*platform);
};

TEST_F(GesturesTest, TapTouchesInOneFrameAndLiftsInTheNext) {
  ASSERT_TRUE(in.Tap({960, 540}, 4));
  Frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].fingerId, 4);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  Frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.touches()[0].position, Vector2(960, 540));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_EQ(in.mousePosition(), Vector3(960, 540, 0));
  Frame();
  EXPECT_TRUE(in.touches().empty());
  EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST_F(GesturesTest, DragMovesOnceAFrameAlongTheLineAndLiftsInTheFrameItArrives) {
  // 540 pixels in 0.3 s at 60 frames per second: 18 steps of 30 pixels.
  ASSERT_TRUE(in.Drag({960, 540}, {1500, 540}, 0.3f));
  Frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, Vector2(960, 540));
  // The touch-down frame is not a step, so the whole drag spans 19 frames. At step 18, x is 960 +
  // 30 * 18 = 1500, and that last 30-pixel move is reported together with Ended.
  for (int step = 1; step <= 18; ++step) {
    SCOPED_TRACE(step);
    Frame();
    ASSERT_EQ(in.touches().size(), 1u);
    const Touch& t = in.touches()[0];
    EXPECT_EQ(t.phase, step < 18 ? TouchPhase::Moved : TouchPhase::Ended);
    EXPECT_NEAR(t.position.x, 960 + 30 * step, 1e-3);
    EXPECT_EQ(t.position.y, 540);
    EXPECT_NEAR(t.deltaPosition.x, 30, 1e-3);
    EXPECT_EQ(t.deltaPosition.y, 0);
  }
  EXPECT_EQ(in.touches()[0].position, Vector2(1500, 540));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  Frame();
  EXPECT_TRUE(in.touches().empty());
}

TEST_F(GesturesTest, ADragOfNoTimeLiftsAtTheEndInTheSecondFrame) {
  ASSERT_TRUE(in.Drag({0, 0}, {100, 50}, 0));
  Frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.touches()[0].deltaPosition, Vector2(100, 50));
}

TEST_F(GesturesTest, HoldKeyIsHeldForItsDuration) {
  ASSERT_TRUE(in.HoldKey("left", 0.5f));
  int held = 0;
  // Frames 0 to 29 hold the key; frame 30 shows the release, with GetKey already false. Running on
  // to 40 shows that neither edge repeats.
  for (int frame = 0; frame < 40; ++frame) {
    Frame();
    EXPECT_EQ(in.GetKeyDown("left"), frame == 0) << frame;
    EXPECT_EQ(in.GetKeyUp("left"), frame == 30) << frame;
    if (in.GetKey("left")) ++held;
  }
  EXPECT_EQ(held, 30);  // 0.5 s of frames
}

TEST_F(GesturesTest, AGestureOwnsItsFingerOrKeyUntilItEnds) {
  const float nan = std::nanf("");
  ASSERT_TRUE(in.Drag({0, 0}, {10, 0}, 2 * kFrame, 1));
  ASSERT_TRUE(in.HoldKey("space", 1));
  EXPECT_FALSE(in.PointerMove(1, {5, 5}));
  EXPECT_FALSE(in.Tap({5, 5}, 1));
  EXPECT_FALSE(in.PointerDown(1, {5, 5}));
  EXPECT_FALSE(in.ReleaseKey("space"));
  EXPECT_FALSE(in.HoldKey("space", 1));
  EXPECT_TRUE(in.Tap({5, 5}, 2));  // other fingers are free
  // Finger 3 is free, so the negative and NaN durations alone cause these refusals.
  EXPECT_FALSE(in.Drag({0, 0}, {1, 1}, -1, 3));
  EXPECT_FALSE(in.Drag({0, 0}, {1, 1}, nan, 3));
  EXPECT_FALSE(in.HoldKey("nokey", 1));
  // The two-step drag takes a touch frame, a halfway frame and a frame that arrives and lifts; by
  // the fourth, finger 1 is free again.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(in.PointerDown(1, {5, 5}));
}

}  // namespace
}  // namespace engine
