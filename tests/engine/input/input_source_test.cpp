#include "engine/input/input_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputSourceTest : public ::testing::Test {
 protected:
  void Frame() { platform->RunPlatformEvents(kFrame); }
  // Uses EXPECT because the ASSERT macros return without a value, which does not compile in a
  // function that returns a reference. The reference points into the source's own list, so the
  // tests fetch it again after each Frame().
  const Touch& Only() {
    EXPECT_EQ(in.touches().size(), 1u);
    return in.touches().front();
  }
  std::unique_ptr<Platform> platform = Platform::Headless();
  InputSource& in = InputSource::Of(*platform);
};

TEST_F(InputSourceTest, KeyEdgesLastOneFrameAndTheHoldLastsUntilRelease) {
  ASSERT_TRUE(in.PressKey("left"));
  EXPECT_FALSE(in.GetKey("left"));  // nothing shows before the next frame's step 2
  Frame();
  EXPECT_TRUE(in.GetKeyDown("left") && in.GetKey("left"));
  // Three further frames without events separate the one-frame edge from the hold, which needs no
  // repeated press.
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(in.GetKeyDown("left"));
    EXPECT_TRUE(in.GetKey("left"));
  }
  ASSERT_TRUE(in.ReleaseKey("left"));
  Frame();
  EXPECT_TRUE(in.GetKeyUp("left"));
  EXPECT_FALSE(in.GetKey("left"));
  Frame();
  EXPECT_FALSE(in.GetKeyUp("left") || in.GetKey("left") || in.GetKeyDown("left"));
}

TEST_F(InputSourceTest, ChangesSentTogetherShowInSuccessiveFramesSoNoEdgeIsLost) {
  // Press, release, press of one key, plus a touch and its lift: one change per frame each.
  ASSERT_TRUE(in.PressKey("r"));
  ASSERT_TRUE(in.ReleaseKey("r"));
  ASSERT_TRUE(in.PressKey("r"));
  // The key's second and third changes are still waiting at this point, yet the touch shows in the
  // first frame: a key that is held back does not delay a finger.
  ASSERT_TRUE(in.PointerDown(0, {10, 10}));
  ASSERT_TRUE(in.PointerMove(0, {20, 10}));  // after the touch: waits for the next frame
  ASSERT_TRUE(in.PointerUp(0));
  Frame();
  EXPECT_TRUE(in.GetKeyDown("r") && !in.GetKeyUp("r"));
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  EXPECT_EQ(Only().position, Vector2(10, 10));
  Frame();
  EXPECT_TRUE(in.GetKeyUp("r") && !in.GetKey("r"));
  EXPECT_EQ(Only().phase, TouchPhase::Ended);  // the move and the lift share a frame
  EXPECT_EQ(Only().position, Vector2(20, 10));
  EXPECT_EQ(Only().deltaPosition, Vector2(10, 0));
  Frame();
  EXPECT_TRUE(in.GetKeyDown("r") && in.GetKey("r"));
  EXPECT_TRUE(in.touches().empty());
}

TEST_F(InputSourceTest, TouchPhasesAndMovementSinceThePreviousFrame) {
  ASSERT_TRUE(in.PointerDown(3, {100, 200}));
  Frame();
  EXPECT_EQ(Only().fingerId, 3);
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  EXPECT_EQ(Only().deltaPosition, Vector2::zero());
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Stationary);
  in.PointerMove(3, {110, 200});
  in.PointerMove(3, {130, 190});  // moves within one frame add up
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Moved);
  EXPECT_EQ(Only().position, Vector2(130, 190));
  // Measured from the last frame's (100, 200), not from the first of the two moves: 130 - 100 = 30
  // and 190 - 200 = -10.
  EXPECT_EQ(Only().deltaPosition, Vector2(30, -10));
  in.PointerMove(3, {150, 190});
  in.PointerMove(3, {130, 190});  // there and back: no movement since the previous frame
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Stationary);
  EXPECT_EQ(Only().deltaPosition, Vector2::zero());
  // A cancelled touch stays listed for one frame with its own phase, as a lifted one does, so
  // readers can tell the two endings apart.
  in.PointerCancel(3);
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Canceled);
  Frame();
  EXPECT_TRUE(in.touches().empty());
}

TEST_F(InputSourceTest, ThePrimaryFingerIsMouseButtonZero) {
  in.PointerDown(0, {10, 20});
  Frame();
  EXPECT_TRUE(in.GetMouseButtonDown(0) && in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vector3(10, 20, 0));
  in.PointerDown(1, {500, 500});  // a second finger does not take over the pointer
  in.PointerMove(0, {15, 25});
  Frame();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), Vector3(15, 25, 0));
  EXPECT_EQ(in.touches()[0].fingerId, 0);  // listed in the order they began
  EXPECT_EQ(in.touches()[1].fingerId, 1);
  in.PointerUp(0);
  in.PointerDown(2, {700, 700});  // touches while the primary lifts: not primary either
  Frame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0) || in.GetMouseButtonDown(0));
  // Finger 0 is still listed in its lifting frame, beside finger 1 and the newly begun finger 2.
  // Neither of those inherits the primary role, so button 0 stays up although two fingers remain
  // down.
  EXPECT_EQ(in.touches().size(), 3u);
  in.PointerUp(1);
  in.PointerUp(2);
  Frame();
  EXPECT_FALSE(in.GetMouseButtonUp(0) || in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vector3(15, 25, 0));  // the pointer stays where it was last
  // The lifts of fingers 1 and 2 were shown in the previous frame; this one runs without events
  // before the new touch begins.
  Frame();
  in.PointerDown(2, {1, 2});  // with every finger gone the next one is primary
  Frame();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), Vector3(1, 2, 0));
}

TEST_F(InputSourceTest, AMouseMakesNoTouches) {
  ASSERT_TRUE(in.MouseDown(1, {5, 6}));
  Frame();
  EXPECT_TRUE(in.GetMouseButtonDown(1) && in.GetMouseButton(1));
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.touches().empty());
  ASSERT_TRUE(in.MouseMove({7, 8}));
  // The release carries its own position, which replaces the move to (7, 8) made in the same
  // frame.
  ASSERT_TRUE(in.MouseUp(1, {9, 9}));
  Frame();
  EXPECT_TRUE(in.GetMouseButtonUp(1));
  EXPECT_EQ(in.mousePosition(), Vector3(9, 9, 0));
}

TEST_F(InputSourceTest, GyroReportsTheRateFromTheNextFrameOnlyWhileEnabled) {
  ASSERT_TRUE(in.SetGyroRate({0, 0.2f, 0}));
  Frame();
  EXPECT_EQ(in.gyroRotationRate(), Vector3(0, 0, 0));
  in.SetGyroEnabled(true);
  // The rate set while the gyro was disabled was still taken in by the earlier Frame(), so
  // enabling reveals it at once.
  EXPECT_EQ(in.gyroRotationRate(), Vector3(0, 0.2f, 0));
  in.SetGyroRate({1, 2, 3});
  EXPECT_EQ(in.gyroRotationRate(), Vector3(0, 0.2f, 0));
  Frame();
  // No new rate arrives in this second frame, so the check also shows that a rate persists until
  // it is replaced.
  Frame();
  EXPECT_EQ(in.gyroRotationRate(), Vector3(1, 2, 3));
}

TEST_F(InputSourceTest, ImpossibleEventsAreRefusedAndChangeNothing) {
  const float nan = std::nanf("");
  in.PointerDown(0, {1, 1});
  in.PressKey("up");
  EXPECT_FALSE(in.PointerDown(0, {2, 2}));  // already down (counting queued events)
  EXPECT_FALSE(in.PointerMove(1, {2, 2}));  // never touched
  EXPECT_FALSE(in.PointerUp(1));
  EXPECT_FALSE(in.PointerCancel(1));
  EXPECT_FALSE(in.PointerDown(-1, {2, 2}));
  EXPECT_FALSE(in.PointerDown(2, {nan, 2}));
  // Finger 0 is down, so only the NaN coordinate can cause this refusal.
  EXPECT_FALSE(in.PointerMove(0, {2, nan}));
  EXPECT_FALSE(in.PressKey("up"));
  EXPECT_FALSE(in.ReleaseKey("down"));
  EXPECT_FALSE(in.PressKey("Left"));
  EXPECT_FALSE(in.PressKey("f13"));
  EXPECT_FALSE(in.MouseDown(3, {0, 0}));
  // Finger 0 is queued to press button 0 as the primary touch, but that does not count as a
  // MouseDown that can be released here.
  EXPECT_FALSE(in.MouseUp(0, {0, 0}));
  EXPECT_FALSE(in.SetGyroRate({nan, 0, 0}));
  Frame();
  EXPECT_EQ(Only().position, Vector2(1, 1));
  EXPECT_TRUE(in.GetKey("up"));
  EXPECT_FALSE(in.GetMouseButton(1));
}

// A paused app takes no input: what arrives meanwhile never reaches it, what was held is let go
// (its later lifts and moves are refused), and it comes back to a clean state that takes new
// input at once. The gyroscope's rate, a level, holds on.
TEST_F(InputSourceTest, APausedAppGetsNoInputAndComesBackToNothingHeld) {
  World world;
  platform->Attach(world);
  ASSERT_TRUE(in.PressKey("left"));
  ASSERT_TRUE(in.PointerDown(0, {10, 10}));
  ASSERT_TRUE(in.MouseDown(1, {5, 5}));
  world.Step();
  ASSERT_TRUE(in.GetKey("left") && in.touches().size() == 1 && in.GetMouseButton(1));
  world.SetPaused(true);
  world.Step();  // the app goes away in this step
  ASSERT_TRUE(world.paused());
  ASSERT_TRUE(in.Tap({50, 50}, 1));
  ASSERT_TRUE(in.PressKey("space"));
  ASSERT_TRUE(in.SetGyroRate({0, 1, 0}));
  world.Step();
  EXPECT_TRUE(in.touches().empty());
  EXPECT_FALSE(in.GetKey("left") || in.GetKey("space") || in.GetKeyDown("space") || in.GetMouseButton(1));
  EXPECT_FALSE(in.PointerUp(0)) << "the finger held when the app went away is no longer down";
  EXPECT_FALSE(in.ReleaseKey("left"));
  world.SetPaused(false);
  world.RunFrames(3);
  EXPECT_TRUE(in.touches().empty()) << "the tap made while paused never comes";
  EXPECT_FALSE(in.GetKey("space"));
  in.SetGyroEnabled(true);
  EXPECT_EQ(in.gyroRotationRate(), Vector3(0, 1, 0));
  ASSERT_TRUE(in.PointerDown(0, {20, 20}));
  world.Step();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  platform->Detach();
}

}  // namespace
}  // namespace engine
