#include "app/layout/portrait_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Vector2;

class PortraitLayoutTest : public layout_test::LayoutWorld {};

// An element given a portrait position and size (its anchors and pivot left unset) takes them
// while the screen is taller than wide and gets its own back when the screen turns again, in the
// frame of the turn; what was left unset stays as the content gave it.
TEST_F(PortraitLayoutTest, TakesThePortraitRectWhileTheScreenIsUpright) {
  ASSERT_TRUE(screen().SetSize(1920, 1080));
  engine::GameObject* go = world.CreateGameObject("Done");
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0.5f, 0});
  rect->SetAnchorMax({0.5f, 0});
  rect->SetSizeDelta({520, 120});
  rect->SetAnchoredPosition({-300, 90});
  auto* layout = go->AddComponent<PortraitLayout>();
  layout->anchoredPosition = {0, -390};
  layout->sizeDelta = {PortraitLayout::kUnset, 150};
  world.Step();
  EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, 90));

  ASSERT_TRUE(screen().SetSize(1080, 2340));
  world.Step();
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -390));
  EXPECT_EQ(rect->sizeDelta(), Vector2(520, 150));
  EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0));
  EXPECT_EQ(rect->anchorMax(), Vector2(0.5f, 0));

  ASSERT_TRUE(screen().SetSize(1024, 1024));  // square counts as landscape
  world.Step();
  EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, 90));
  EXPECT_EQ(rect->sizeDelta(), Vector2(520, 120));
}

// Made on an upright screen (a page shown after the turn), it starts in its portrait rect.
TEST_F(PortraitLayoutTest, MadeOnAnUprightScreenStartsInPortrait) {
  ASSERT_TRUE(screen().SetSize(1080, 1920));
  engine::GameObject* go = world.CreateGameObject("Heading");
  go->SetActive(false);
  go->AddComponent<engine::RectTransform>()->SetSizeDelta({1380, 90});
  go->AddComponent<PortraitLayout>()->sizeDelta = {960, 170};
  go->SetActive(true);
  EXPECT_EQ(go->GetComponent<engine::RectTransform>()->sizeDelta(), Vector2(960, 170));
}

}  // namespace
