/*
 * Presses keys in a simulated story world and checks how CubeTurner moves or turns the holder's
 * transform. The saved arEnabled value picks the mode: with 0 the keys shift the position, with 1
 * they rotate it. Each test saves the value before adding the component, then steps once with no
 * key down before it drives the input.
 */
#include "app/presentation/cube_turner.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/story/savable.h"
#include "engine/math/quaternion.h"
#include "tests/app/presentation/turning_test_world.h"

namespace {

using engine::Vector3;
using namespace turning_test;

TEST(CubeTurnerTest, TwoDKeysMoveTheHolderAwayFromTheirSideAndItEasesHomeWithoutKeys) {
  const float step = 45 * kFrame * 0.1f;  // speed x frame time x speedMultiplier2D
  const struct {
    std::initializer_list<const char*> keys;
    // Opposite keys do not cancel out: left with right moves like right alone, and up with down
    // like down alone.
    Vector3 perFrame;
  } cases[] = {
      {{"left"}, {step, 0, 0}},           {{"right"}, {-step, 0, 0}},         {{"up"}, {0, -step, 0}},
      {{"down"}, {0, step, 0}},           {{"left", "right"}, {-step, 0, 0}}, {{"up", "down"}, {0, step, 0}},
      {{"left", "up"}, {step, -step, 0}},
  };
  for (const auto& c : cases) {
    std::string held;
    for (const char* k : c.keys) held += std::string(k) + " ";
    SCOPED_TRACE(held);
    StoryWorld s;
    Savable("arEnabled", 1).SetInt(0);
    CubeTurner* turner = s.holder()->AddComponent<CubeTurner>();
    s.world.Step();
    for (const char* k : c.keys) Input(s).PressKey(k);
    s.world.RunFrames(10);
    const Vector3 moved = s.holder()->transform()->position();
    EXPECT_NEAR(moved.x, 10 * c.perFrame.x, 1e-5f);
    EXPECT_NEAR(moved.y, 10 * c.perFrame.y, 1e-5f);
    EXPECT_EQ(moved.z, 0);

    for (const char* k : c.keys) Input(s).ReleaseKey(k);
    s.world.Step();
    EXPECT_EQ(turner->horizontalSpeed, 0);
    // One frame without keys takes off a 2 * kFrame share of the offset, so the way home is
    // exponential. After five seconds about e^-10, or 0.00005, of it is left.
    EXPECT_NEAR(s.holder()->transform()->position().x, moved.x * (1 - 2 * kFrame), 1e-6f);
    s.world.RunSeconds(5);
    EXPECT_LT(s.holder()->transform()->position().magnitude(), 1e-3f);
  }
}

TEST(CubeTurnerTest, ArKeysTurnAboutWorldAxesWhileThePositionNeverRepeats) {
  StoryWorld s;
  Savable("arEnabled", 1).SetInt(1);
  engine::Transform* cube = s.holder()->transform();
  cube->SetRotation(engine::Quaternion::Euler(0, 0, 30));  // a tilted cube still turns about world y
  s.holder()->AddComponent<CubeTurner>();
  s.world.Step();

  Input(s).PressKey("right");
  float previous = cube->position().x;
  for (int frame = 0; frame < 60; ++frame) {
    s.world.Step();
    const Vector3 p = cube->position();
    EXPECT_NE(p.x, previous) << "frame " << frame;
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 0.001f);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    previous = p.x;
  }
  // The turn stands on the left of the tilt, which makes it a turn about world y; swapped, it
  // would follow the cube's own tilted axis.
  const engine::Quaternion expected =
      engine::Quaternion::Euler(0, 45, 0) * engine::Quaternion::Euler(0, 0, 30);
  EXPECT_LT(engine::Quaternion::Angle(cube->rotation(), expected), 0.05f)
      << "45 degrees per second about world y";

  Input(s).ReleaseKey("right");
  Input(s).PressKey("up");
  s.world.Step();
  // Taken after the first frame with up held, so 59 of the 60 frames remain to be compared.
  const engine::Quaternion turned = cube->rotation();
  s.world.RunFrames(59);
  const engine::Quaternion upExpected = engine::Quaternion::Euler(-45 * 59 * kFrame, 0, 0) * turned;
  EXPECT_LT(engine::Quaternion::Angle(cube->rotation(), upExpected), 0.05f)
      << "the up key tips it back about world x";
}

}  // namespace
