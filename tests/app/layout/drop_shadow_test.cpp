/*
 * Checks a DropShadow on the child of a text object: it moves its own renderer to the parent's
 * sorting layer with a fixed order, and copies the parent's text a single time.
 */
#include "app/layout/drop_shadow.h"

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

class DropShadowTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    engine::GameObject* title = world.CreateGameObject("Title");
    parentText = title->AddComponent<engine::TextMesh>();
    // The layer is set on the parent alone, so finding it on the shadow's renderer proves it was
    // copied.
    title->AddComponent<engine::MeshRenderer>()->sortingLayerName = "Front";
    engine::GameObject* shadowObject = world.CreateGameObject("Shadow");
    shadowObject->transform()->SetParent(title->transform(), false);
    shadowText = shadowObject->AddComponent<engine::TextMesh>();
    shadowRenderer = shadowObject->AddComponent<engine::MeshRenderer>();
    // Added last, when the parent, text and renderer it works with are in place.
    shadowObject->AddComponent<DropShadow>();
  }

  engine::TextMesh* parentText = nullptr;
  engine::TextMesh* shadowText = nullptr;
  engine::MeshRenderer* shadowRenderer = nullptr;
};

TEST_F(DropShadowTest, DrawsOnTopInTheParentsSortingLayer) {
  world.Step();
  EXPECT_EQ(shadowRenderer->sortingOrder, 32766);
  EXPECT_EQ(shadowRenderer->sortingLayerName, "Front");
}

TEST_F(DropShadowTest, CopiesTheParentsTextOnceTheFirstFrameItIsNotEmpty) {
  // Frames with an empty text must not use up the one copy.
  world.RunFrames(3);
  EXPECT_EQ(shadowText->text, "");
  parentText->text = "Once upon a time";
  world.Step();
  EXPECT_EQ(shadowText->text, "Once upon a time");
  parentText->text = "The end";
  world.RunFrames(2);
  EXPECT_EQ(shadowText->text, "Once upon a time") << "later changes are not followed";
}

}  // namespace
