/*
 * Clicks a button twice, 0.3 seconds apart, to show that each click restarts the wait before the
 * scale returns from 1.2 to 1.
 */
#include "app/presentation/input_handle.h"

#include <gtest/gtest.h>

#include "app/presentation/register_story_start.h"
#include "engine/core/registry.h"

namespace {

TEST(InputHandleTest, ClicksKeepTheButtonEnlargedUntilAFractionOfASecondAfterTheLast) {
  engine::Registry registry;
  RegisterStoryStartComponents(registry);
  engine::World world;
  auto* handle = world.CreateGameObject("Button")->AddComponent<InputHandle>();
  auto scale = [&] { return handle->transform()->localScale().x; };
  auto run = [&](float seconds) {
    for (float t = 0; t < seconds; t += world.frameTime()) world.Step();
  };
  handle->Click();
  EXPECT_FLOAT_EQ(scale(), 1.2f);
  run(0.3f);
  handle->Click();
  // This ends about 0.6 seconds after the first click but 0.3 after the second.
  run(0.3f);
  EXPECT_FLOAT_EQ(scale(), 1.2f) << "the second click moved the reset";
  run(0.15f);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

}  // namespace
