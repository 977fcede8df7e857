/*
 * Checks where the copies of a side arrow are placed and how opaque they are. Each test puts plain
 * sprite arrows under one parent, lets an ArrowController make the copies, and compares their
 * world positions with points computed from the camera's geometry. The results also depend on two
 * static values, the display's opening and the height share of the subtitles, which the fixture
 * sets before each test and resets afterwards.
 */
#include "app/presentation/arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/presentation/arrow_controller.h"
#include "app/presentation/subtitles.h"
#include "engine/render/sprite_renderer.h"
#include "tests/app/presentation/turning_test_world.h"

namespace {

using engine::Vector3;
using namespace turning_test;

// The camera at z = -15 with a 60 degree view sees 2 x 15 x tan 30 units over the screen's 1080
// pixels at the arrows' depth (z = 0).
const float kUnitsPerPixel = 2 * 15 * std::tan(30.0f * 3.14159265f / 180) / 1080;

struct ArrowTest : ::testing::Test {
  void SetUp() override {
    Registry();
    s.AddCamera({0, 0, kCameraZ});
    Arrow::OpenAmount = 0.5f;
    Subtitles::subtitleScreenPercentage = 0.2f;
  }
  void TearDown() override {
    // The statics outlive the test's world, so they are put back to zero for whatever test runs
    // next in the same process.
    Arrow::OpenAmount = 0;
    Subtitles::subtitleScreenPercentage = 0;
  }
  // A drawn side arrow under a display-like parent.
  engine::GameObject* SideArrow(const char* name, Vector3 position) {
    // The parent is made on first use and then shared, so the side arrows of one test are
    // siblings.
    if (!arrows) arrows = s.world.CreateGameObject("Arrows");
    engine::GameObject* go = s.world.CreateGameObject(name);
    go->transform()->SetParent(arrows->transform());
    go->transform()->SetLocalPosition(position);
    go->AddComponent<engine::SpriteRenderer>();
    return go;
  }
  // The name must exist, since the result of Find is used unchecked.
  Vector3 CopyPosition(const std::string& name) { return s.world.Find(name)->transform()->position(); }

  StoryWorld s;
  engine::GameObject* arrows = nullptr;
};

TEST_F(ArrowTest, CopiesSpreadTowardTheirScreenEdgeAndTheFarthestIsTheMostOpaque) {
  const struct {
    const char* name;
    Vector3 base;
    Vector3 edge;  // the padded screen edge at the base arrow's height or column
  } cases[] = {
      {"LeftArrow", {-8.6f, 1, 0}, {(40 - 960) * kUnitsPerPixel, 1, 0}},
      {"RightArrow", {8.6f, -1, 0}, {(1920 - 40 - 960) * kUnitsPerPixel, -1, 0}},
      {"UpArrow", {2, 5.1f, 0}, {2, (1080 - 40 - 540) * kUnitsPerPixel, 0}},
      {"DownArrow", {-2, -3, 0}, {-2, (40 + 0.2f * 1080 - 540) * kUnitsPerPixel, 0}},  // above the subtitles
  };
  for (const auto& c : cases) SideArrow(c.name, c.base);
  s.world.CreateGameObject("Controller")->AddComponent<ArrowController>();
  s.world.RunFrames(2);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= 5; ++i) {
      const std::string copy = std::string(c.name) + std::to_string(i);
      // Copy i lies 8 percent times i of the way to the edge. For LeftArrow the edge is at -920
      // pixels x 0.01604 = -14.75, so copy 1 is at about -9.09 and copy 5, at 40 percent, at about
      // -11.06.
      const Vector3 expected = c.base + (c.edge - c.base) * (0.08f * i);
      EXPECT_LT((CopyPosition(copy) - expected).magnitude(), 1e-3f) << copy;
      // Opacity is the opening times i / 5: with OpenAmount 0.5 it climbs from 0.1 at copy 1 to
      // 0.5 at copy 5.
      EXPECT_NEAR(s.world.Find(copy)->GetComponent<engine::SpriteRenderer>()->color.a, 0.5f * i / 5, 1e-6f)
          << copy;
    }
  }

  // The trail follows the base arrow and the display's opening.
  s.world.Find("LeftArrow")->transform()->SetLocalPosition({-4, 0, 0});
  Arrow::OpenAmount = 1;
  s.world.Step();
  const Vector3 edge{(40 - 960) * kUnitsPerPixel, 0, 0};
  // With the base at -4, copy 5 moves to -4 + (-14.75 + 4) x 0.4, about -8.30, after a single
  // step.
  EXPECT_LT(
      (CopyPosition("LeftArrow5") - (Vector3(-4, 0, 0) + (edge - Vector3(-4, 0, 0)) * 0.4f)).magnitude(),
      1e-3f);
  EXPECT_NEAR(s.world.Find("LeftArrow5")->GetComponent<engine::SpriteRenderer>()->color.a, 1, 1e-6f);
}

TEST_F(ArrowTest, ABaseArrowBeyondItsEdgeKeepsItsCopiesOnIt) {
  const struct {
    const char* name;
    Vector3 base;
  } cases[] = {{"LeftArrow", {-15.2f, 0, 0}},
               {"RightArrow", {15.2f, 0, 0}},
               {"UpArrow", {0, 8.5f, 0}},
               {"DownArrow", {0, -6, 0}}};  // below the top of the subtitle panel
  // These bases already lie past their padded edges: -15.2 against -14.75 on the left, 8.5 against
  // 8.02 at the top and -6 against -4.55 at the bottom. Interpolating toward the edge would pull
  // the copies back inward, so they must stay on the base instead.
  for (const auto& c : cases) SideArrow(c.name, c.base);
  s.world.CreateGameObject("Controller")->AddComponent<ArrowController>();
  s.world.RunFrames(2);
  for (const auto& c : cases)
    for (int i = 1; i <= 5; ++i)
      EXPECT_LT((CopyPosition(c.name + std::to_string(i)) - c.base).magnitude(), 1e-4f) << c.name << i;
}

}  // namespace
