/*
 * Checks that a page component finds the text label under its page, hides that label's object and
 * records the page's local y, while a page with no label stays active and its label reference
 * stays empty.
 */
#include "app/layout/page_helper.h"

#include <gtest/gtest.h>

#include "engine/render/text_mesh.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

class PageHelperTest : public layout_test::LayoutWorld {};

TEST_F(PageHelperTest, HidesThePageNumberLabelAndKeepsThePagesHeight) {
  engine::GameObject* page = world.CreateGameObject("Forest");
  // Only y is -50, so a height taken from another axis would show up.
  page->transform()->SetLocalPosition({3, -50, 0});
  engine::GameObject* label = world.CreateGameObject("New Text");
  label->transform()->SetParent(page->transform(), false);
  auto* text = label->AddComponent<engine::TextMesh>();
  auto* helper = page->AddComponent<PageHelper>();
  world.Step();
  EXPECT_FALSE(label->activeSelf());
  EXPECT_EQ(helper->pageNumber.get(), text);
  EXPECT_EQ(helper->layoutY(), -50.0f);
  EXPECT_TRUE(page->activeSelf()) << "only the label hides";
}

TEST_F(PageHelperTest, APageWithoutALabelIsLeftAsItIs) {
  engine::GameObject* page = world.CreateGameObject("Forest");
  auto* helper = page->AddComponent<PageHelper>();
  world.RunFrames(2);
  EXPECT_FALSE(helper->pageNumber);
  EXPECT_TRUE(page->activeSelf());
}

}  // namespace
