/*
 * Checks that AspectRatioSetter overwrites its object's local scale with (width / height, 1, 1):
 * 768 / 1024 gives 0.75.
 */
#include "app/layout/aspect_ratio_setter.h"

#include <gtest/gtest.h>

#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Vector3;
using layout_test::Near;

class AspectRatioSetterTest : public layout_test::LayoutWorld {};

TEST_F(AspectRatioSetterTest, StretchesXToTheAspectEveryFrame) {
  auto* setter = world.CreateGameObject("Frame")->AddComponent<AspectRatioSetter>();
  setter->transform()->SetLocalScale({5, 5, 5});
  world.Step();
  EXPECT_TRUE(Near(setter->transform()->localScale(), Vector3(1920.0f / 1080.0f, 1, 1)));
  // Resizing between two steps shows that the ratio is read again, not kept from the first frame.
  ASSERT_TRUE(screen().SetSize(768, 1024));
  world.Step();
  EXPECT_TRUE(Near(setter->transform()->localScale(), Vector3(0.75f, 1, 1)));
}

}  // namespace
