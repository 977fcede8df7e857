/*
 * Checks that an object's scale becomes screen width over height times a multiplier on all three
 * axes, and follows a later size change.
 */
#include "app/layout/scale_with_screen_size.h"

#include <gtest/gtest.h>

#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Vector3;
using layout_test::Near;

class ScaleWithScreenSizeTest : public layout_test::LayoutWorld {};

TEST_F(ScaleWithScreenSizeTest, ScalesUniformlyByTheAspectTimesTheMultiplier) {
  auto* scaler = world.CreateGameObject("Emblem")->AddComponent<ScaleWithScreenSize>();
  scaler->scaleMultiplier = 2;
  ASSERT_TRUE(screen().SetSize(1024, 768));
  world.Step();
  EXPECT_TRUE(Near(scaler->transform()->localScale(), Vector3::one() * (2 * 1024.0f / 768.0f)));
  // Portrait gives an aspect below one: 2 * 1080 / 1920 = 1.125.
  ASSERT_TRUE(screen().SetSize(1080, 1920));
  world.Step();
  EXPECT_TRUE(Near(scaler->transform()->localScale(), Vector3::one() * 1.125f));
}

}  // namespace
