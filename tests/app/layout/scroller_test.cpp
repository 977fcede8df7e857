/*
 * Checks that a scroller moves its object along its parent's y axis, with the other coordinates
 * unchanged.
 */
#include "app/layout/scroller.h"

#include <gtest/gtest.h>

#include "tests/app/layout/layout_test_world.h"

namespace {

class ScrollerTest : public layout_test::LayoutWorld {};

TEST_F(ScrollerTest, MovesUpAtItsSpeedAlongLocalYOnly) {
  engine::GameObject* credits = world.CreateGameObject("Credits");
  engine::GameObject* parent = world.CreateGameObject("Rotated");
  parent->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
  credits->transform()->SetParent(parent->transform(), false);
  credits->transform()->SetLocalPosition({2, -5, 7});
  auto* scroller = credits->AddComponent<Scroller>();
  EXPECT_EQ(scroller->speed, 20.0f);
  // Sixty frames make one second at 20 units: -5 + 20 = 15. With the parent turned 90 degrees, a
  // move along world y would change local x instead.
  world.RunFrames(60);
  EXPECT_TRUE(layout_test::Near(credits->transform()->localPosition(), {2, 15, 7}, 1e-3f));
}

}  // namespace
