/*
 * Simulates fingers, gyroscope readings and automatic moves, steps the world frame by frame and
 * compares the holder's position with the expected motion. A finger moves the holder by the
 * distance it covers on the holder's plane; once released, a fading fling and a steady pull toward
 * the centre take over. An automatic move shuts out fingers and further taps until it ends. The
 * last test adds real pages, whose change puts the holder on the opposite side.
 */
#include "app/presentation/touch_turner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/presentation/turning_test_world.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using namespace turning_test;

// With a frame of 1/60 second this is about 0.967; over 5 seconds, 300 such frames leave about
// 0.00004 of the distance, so the tests wait that long for the holder to be home.
constexpr float kPull = 1 - 2 * kFrame;  // what the centring keeps of the position each frame

struct Turning {
  Turning() {
    Registry();
    cam = s.AddCamera({0, 0, kCameraZ});
    turner = s.holder()->AddComponent<TouchTurner>();
    // Gives the turner its first frame before a test sends input.
    s.world.Step();
  }
  Vector3 holder() { return s.holder()->transform()->position(); }
  // Only differences of these values are compared, since the holder keeps its offset from the
  // finger.
  float PlaneX(Vector2 pixel) const { return FingerPoint(*cam, pixel).x; }

  StoryWorld s;
  engine::Camera* cam = nullptr;
  TouchTurner* turner = nullptr;
};

TEST(TouchTurnerTest, AThirtyPixelFlingFadesOverAFifthOfASecondAndThePullBringsTheHolderHome) {
  Turning t;
  engine::InputSource& input = Input(t.s);
  const Vector2 start{960, 540};
  ASSERT_TRUE(input.PointerDown(0, start));
  t.s.world.Step();
  EXPECT_NEAR(t.holder().x, 0, 1e-5f) << "touching does not move the holder";

  for (int k = 1; k <= 3; ++k) {
    input.PointerMove(0, start + Vector2(30.0f * k, 0));
    t.s.world.Step();
    EXPECT_NEAR(t.holder().x, t.PlaneX(start + Vector2(30.0f * k, 0)) - t.PlaneX(start), 1e-4f)
        << "follows the finger";
  }
  input.PointerUp(0, start + Vector2(120, 0));  // the last frame's movement: 30 pixels
  // The frame of the release still follows the finger to its last position; fling and pull begin
  // with the next one.
  t.s.world.Step();
  float x = t.holder().x;
  EXPECT_NEAR(x, t.PlaneX(start + Vector2(120, 0)) - t.PlaneX(start), 1e-4f);

  // Released: every frame adds what is left of the 0.3-unit fling, then pulls toward the centre.
  for (int frame = 0; frame < 20; ++frame) {
    t.s.world.Step();
    const float next = t.holder().x;
    // Undoes the frame's step, next = (x + fling) * kPull, to get the fling alone.
    const float fling = next / kPull - x;
    // A straight fade: 0.3 in frame 0, 0.15 in frame 6, and nothing from frame 12 on.
    const float expected = frame < 12 ? 0.3f * (1 - frame / 12.0f) : 0.0f;
    EXPECT_NEAR(fling, expected, 2e-4f) << "frame " << frame << " after release";
    x = next;
  }
  t.s.world.RunSeconds(5);
  EXPECT_NEAR(t.holder().x, 0, 1e-3f);
  // Each frame multiplies the position by a positive factor, so it shrinks toward 0 without
  // changing sign.
  EXPECT_GT(t.holder().x, 0) << "the pull never overshoots";
  EXPECT_EQ(t.holder().y, 0);
}

TEST(TouchTurnerTest, GyroscopeNudgesAddUpWhileThePullBringsTheHolderBack) {
  Turning t;
  Input(t.s).SetGyroRate({0.35f, 0.5f, 0});  // radians per second about x and y
  t.s.world.Step();
  EXPECT_NEAR(t.turner->gyroControlPos.x, 0.02f, 1e-6f);
  EXPECT_NEAR(t.turner->gyroControlPos.y, -0.01f, 1e-6f);
  const Vector3 first = t.holder();
  EXPECT_NEAR(first.x, 0.02f, 1e-6f);
  t.s.world.Step();
  // The old position is pulled first and the new offset added in full: about 0.02 * 0.967 + 0.02 =
  // 0.039. A fling, by contrast, is added before the pull.
  EXPECT_NEAR(t.holder().x, first.x * kPull + 0.02f, 1e-6f) << "offsets of successive frames add up";
  EXPECT_NEAR(t.holder().y, first.y * kPull - 0.01f, 1e-6f);

  Input(t.s).SetGyroRate({0, 0, 0});
  t.s.world.RunSeconds(5);
  EXPECT_NEAR(t.holder().x, 0, 1e-3f);
  EXPECT_NEAR(t.holder().y, 0, 1e-3f);
}

TEST(TouchTurnerTest, AutomaticMoveCrossesItsSidesThresholdIgnoresAnotherTapAndReturnsFromTheOppositeSide) {
  // The holder travels away from the chosen side, so choosing Up moves it down. The sideways limit
  // is the vertical one times the aspect ratio.
  const struct {
    ChoiceDirection choice, tappedDuringMove;
    Vector3 travel;  // where the holder goes
    float threshold, limit;
  } cases[] = {
      {ChoiceDirection::Up, ChoiceDirection::Down, {0, -1, 0}, kVerticalThreshold, 5.5f},
      {ChoiceDirection::Down, ChoiceDirection::Left, {0, 1, 0}, kVerticalThreshold, 5.5f},
      {ChoiceDirection::Left, ChoiceDirection::Right, {1, 0, 0}, kHorizontalThreshold, 5.5f * kAspect},
      {ChoiceDirection::Right, ChoiceDirection::Up, {-1, 0, 0}, kHorizontalThreshold, 5.5f * kAspect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    Turning t;
    // Set before the move, which without a speed would never get anywhere.
    t.turner->AnimSpeed = 12;
    t.turner->AutoMove(c.choice);
    float furthest = 0, along = 0;
    Vector3 p;
    for (int frame = 0; frame < 600; ++frame) {
      // Comes while the holder is still on its way: at 12 units per second, ten frames of 1/60
      // second cover 2 of at least 5.5 units. Were the tap obeyed, the holder would leave its
      // straight line.
      if (frame == 10) t.turner->AutoMove(c.tappedDuringMove);
      t.s.world.Step();
      p = t.holder();
      along = Vector3::Dot(p, c.travel);
      // A negative value means the holder has jumped across. Stopping here keeps that position in
      // p and along for the checks below; the 600 frames are only an upper bound.
      if (along < 0) break;
      furthest = std::max(furthest, along);
      EXPECT_NEAR((p - c.travel * along).magnitude(), 0, 1e-5f) << "straight toward its side";
    }
    EXPECT_GT(furthest, c.threshold) << "the page's threshold is crossed";
    // The limit may be passed by at most one frame's step before the jump.
    EXPECT_LE(furthest, c.limit + 12 * kFrame + 1e-4f);
    EXPECT_NEAR(along, -c.limit, 1e-4f) << "the holder jumps to the opposite side";
    EXPECT_EQ(TouchTurnerInternals::choice(*t.turner), ChoiceDirection::None) << "the move is over";

    t.s.world.RunSeconds(5);
    EXPECT_LT(t.holder().magnitude(), 0.01f) << "pulled back to the centre";
  }
}

TEST(TouchTurnerTest, AnAutomaticMoveWithoutSpeedNeverEndsAndKeepsFingerAndTapsOut) {
  Turning t;
  // AnimSpeed is left at its default. The move ends only after the holder has travelled to its
  // limit, so one that stands still stays in force.
  t.turner->AutoMove(ChoiceDirection::Left);
  engine::InputSource& input = Input(t.s);
  input.PointerDown(0, {960, 540});
  t.s.world.Step();
  input.PointerMove(0, {1200, 700});
  t.s.world.RunFrames(120);
  t.turner->AutoMove(ChoiceDirection::Up);
  t.s.world.RunFrames(10);
  EXPECT_EQ(t.holder(), Vector3::zero());
  EXPECT_EQ(TouchTurnerInternals::choice(*t.turner), ChoiceDirection::Left);
}

TEST(TouchTurnerTest, AfterAPageChangeTheHolderComesHomeUnderAStillFingerThatThenTakesOverWithoutAJump) {
  StoryWorld s;
  engine::Camera* cam = s.AddCamera({0, 0, kCameraZ});
  s.holder()->AddComponent<TouchTurner>();
  Page* hub = MakeStartPage(s, "", {"Left:L"});
  ASSERT_NE(hub, nullptr);
  // The drag must wait for this, or the page would not take the option.
  ASSERT_TRUE(s.world.RunUntil([&] { return hub->optionsUnlocked; }, 600));
  s.world.RunFrames(10);
  auto holderX = [&] { return s.holder()->transform()->position().x; };

  // Drag right until the page takes its left option.
  engine::InputSource& input = Input(s);
  Vector2 finger{200, 540};
  input.PointerDown(0, finger);
  s.world.Step();
  // Ends at the page change or after 60 frames; the checks that follow tell which it was.
  for (int frame = 0; frame < 60 && Page::_instance.get() == hub; ++frame) {
    finger.x += 30;
    input.PointerMove(0, finger);
    s.world.Step();
  }
  ASSERT_NE(Page::_instance.get(), nullptr);
  ASSERT_EQ(Page::_instance->gameObject()->name(), "L");
  float x = holderX();
  ASSERT_LT(x, -1.5f) << "the page change put the holder on the other side";

  // The finger stays down and still: ignored, the holder slides home.
  int frames = 0;
  while (std::fabs(x) >= 1.5f) {
    // Keeps the loop finite should the holder stop moving.
    ASSERT_LT(++frames, 300);
    s.world.Step();
    EXPECT_NEAR(holderX(), x * kPull, 1e-4f) << "frame " << frames;
    x = holderX();
  }
  // Within 1.5 units the finger takes over where the holder is.
  for (int i = 0; i < 3; ++i) {
    s.world.Step();
    EXPECT_NEAR(holderX(), x, 1e-4f) << "no jump";
  }
  const float before = holderX();
  input.PointerMove(0, finger + Vector2(30, 0));
  s.world.Step();
  // Compares distances, not positions: the holder was not under the finger when it took over, and
  // that offset is kept.
  EXPECT_NEAR(holderX() - before, FingerPoint(*cam, finger + Vector2(30, 0)).x - FingerPoint(*cam, finger).x,
              1e-4f)
      << "the finger drives the holder again";
}

}  // namespace
