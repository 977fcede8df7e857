/*
 * Checks how canvas groups combine from an element upward: alphas multiply, and one group that
 * refuses interaction or raycasts is enough to refuse them. The single test builds Outer, Inner
 * and Leaf and then changes the two groups step by step, so each expectation depends on the
 * settings left by the steps before it.
 */
#include "engine/ui/canvas_group.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/image.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::UiScene;

TEST(CanvasGroupTest, EffectsCombineUpTheHierarchy) {
  UiScene ui;
  Canvas* canvas = ui.MakeCanvas();
  GameObject* outer = ui.MakeElement(canvas->gameObject(), "Outer")->gameObject();
  GameObject* inner = ui.MakeElement(outer, "Inner")->gameObject();
  GameObject* leaf = ui.MakeElement(inner, "Leaf")->gameObject();
  auto* image = leaf->AddComponent<Image>();
  image->color = {1, 1, 1, 0.8f};

  auto* a = outer->AddComponent<CanvasGroup>();
  auto* b = inner->AddComponent<CanvasGroup>();
  a->alpha = 0.5f;
  b->alpha = 0.5f;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.25f);
  // The image's own alpha joins the product: 0.8 x 0.5 x 0.5 is 0.2.
  EXPECT_FLOAT_EQ(image->drawColor().a, 0.2f);
  EXPECT_FLOAT_EQ(b->effectiveAlpha(), 0.25f);

  b->ignoreParentGroups = true;
  a->interactable = false;
  a->blocksRaycasts = false;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(*leaf));
  EXPECT_TRUE(CanvasGroup::AllowsRaycasts(*leaf));
  // Outer lies above the group that ignores its parents, so nothing shields it from its own lock.
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(*outer));

  b->ignoreParentGroups = false;
  b->SetEnabled(false);  // no effect at all while disabled
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
  // A disabled group cannot shield the leaf either, so the raycast block on Outer applies again.
  EXPECT_FALSE(CanvasGroup::AllowsRaycasts(*leaf));

  // Out-of-range and NaN alphas never leave 0..1.
  a->alpha = 3;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 1.0f);
  a->alpha = std::numeric_limits<float>::quiet_NaN();
  // NaN counts as 0, so the element becomes invisible.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.0f);
}

}  // namespace
}  // namespace engine
