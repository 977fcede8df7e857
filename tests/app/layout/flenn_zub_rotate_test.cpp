/*
 * Steps the world frame by frame and checks the angle of a FlennZubRotate: it falls from 360 in
 * half turns with rests between them, and returns to 360 where it would reach 0. Further tests
 * cover switching the object off and on, copying it in mid-turn and a turn time of zero.
 */
#include "app/layout/flenn_zub_rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/app/layout/layout_test_world.h"

namespace {

class FlennZubRotateTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    emblem = world.CreateGameObject("Zub")->AddComponent<FlennZubRotate>();
  }
  // The angle after each of the next `frames` frames.
  std::vector<float> Record(int frames) {
    std::vector<float> angles;
    for (int i = 0; i < frames; ++i) {
      world.Step();
      angles.push_back(emblem->angle());
    }
    return angles;
  }
  float ShownZ() const { return emblem->transform()->localEulerAngles().z; }

  FlennZubRotate* emblem = nullptr;
};

TEST_F(FlennZubRotateTest, HalfTurnsInAQuarterSecondWithTwoSecondRests) {
  // 60 frames per second: 12 degrees per frame while turning, 15 frames per half turn.
  std::vector<float> a = Record(300);
  // a[0] is the angle after the first frame, so a time maps to index seconds * 60 - 1, rounded so
  // that float error cannot drop a frame. 0.1 s gives a[5], six frames in: 360 - 6 * 12 = 288.
  auto at = [&](float seconds) { return a[static_cast<size_t>(std::lround(seconds * 60)) - 1]; };
  EXPECT_NEAR(at(0.1f), 360 - 72, 0.01f);
  EXPECT_NEAR(a[1] - a[2], 12, 0.01f);
  EXPECT_EQ(at(0.3f), 180.0f) << "the first half turn is done in 0.25 s";
  EXPECT_EQ(at(2.2f), 180.0f);
  // 2.35 s is frame 141. With 15 frames of turning and 120 of rest behind it, the second half turn
  // is 6 frames old; the tolerance lets the rest end one frame early or late.
  EXPECT_NEAR(at(2.35f), 180 - 72, 12.01f) << "the rest lasts 2 s";
  EXPECT_EQ(at(2.55f), 360.0f) << "after the second half turn the angle jumps to 360, the same pose";
  EXPECT_EQ(at(4.45f), 360.0f);
  EXPECT_LT(at(4.65f), 360.0f) << "and the cycle starts over";
  EXPECT_GT(at(4.65f), 180.0f);
}

TEST_F(FlennZubRotateTest, TheTransformShowsTheAngleAboutZ) {
  Record(6);
  EXPECT_NEAR(ShownZ(), emblem->angle(), 1e-3f);
  EXPECT_EQ(emblem->transform()->localEulerAngles().x, 0.0f);
  // This ends at frame 66, well inside the first rest, so the angle holds still at 180.
  Record(60);
  EXPECT_NEAR(ShownZ(), 180, 1e-3f);
}

TEST_F(FlennZubRotateTest, ReEnabledItContinuesFromItsAngleAtTheSameSpeed) {
  // Five frames bring the angle to about 300, which leaves room for the three frames recorded at
  // the end within the same half turn.
  Record(5);
  const float stopped = emblem->angle();
  emblem->gameObject()->SetActive(false);
  Record(30);
  EXPECT_EQ(emblem->angle(), stopped) << "the spin ends with the object's activity";
  emblem->gameObject()->SetActive(true);
  // Toggling the component as well: still one spin, so still 12 degrees a frame.
  emblem->SetEnabled(false);
  emblem->SetEnabled(true);
  std::vector<float> a = Record(3);
  EXPECT_LT(a[0], stopped) << "continues down from where it stopped";
  EXPECT_GT(a[0], 180.0f);
  EXPECT_NEAR(a[0] - a[1], 12, 0.01f);
  EXPECT_NEAR(a[1] - a[2], 12, 0.01f);
}

TEST_F(FlennZubRotateTest, ACopyOfASpinningEmblemSpinsOnItsOwn) {
  Record(3);
  auto* copy = world.Instantiate(*emblem);
  ASSERT_NE(copy, nullptr);
  // Read before the step, while both are in mid-turn. A stopped spin would then show as a
  // difference of 0, a doubled one as 24.
  float original = emblem->angle(), copied = copy->angle();
  world.Step();
  EXPECT_NEAR(original - emblem->angle(), 12, 0.01f) << "the original's spin goes on";
  EXPECT_NEAR(copied - copy->angle(), 12, 0.01f);
}

TEST_F(FlennZubRotateTest, ASpeedOfZeroTurnsAtOnceWithoutBreakingTheTransform) {
  // The value is the seconds per half turn, so a speed worked out by dividing by it would not be
  // finite.
  emblem->rotateSpeedSecPer180 = 0;
  emblem->waitInBetween = 0.5f;
  std::vector<float> a = Record(60);
  EXPECT_EQ(a[0], 180.0f);
  // Frame 41 lies in the second rest: the first lasts 30 frames from frame 1, and the next turn is
  // due at about frame 61.
  EXPECT_EQ(a[40], 360.0f);
  engine::Quaternion r = emblem->transform()->localRotation();
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
}

}  // namespace
