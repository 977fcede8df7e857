#include "engine/ui/ui_raycast.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

const ElementSpec kCentreBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0}};

std::vector<std::string> NamesAt(const World& world, Vector2 p) {
  std::vector<std::string> names;
  for (const RaycastResult& r : RaycastUI(world, p)) names.push_back(r.gameObject->name());
  return names;
}

class UiRaycastTest : public ::testing::Test {
 protected:
  Image* Box(GameObject* parent, const std::string& name) {
    return ui.MakeElement(parent, name, kCentreBox)->gameObject()->AddComponent<Image>();
  }
  UiScene ui;
};

TEST_F(UiRaycastTest, TopMostFirstWithinAndAcrossCanvases) {
  Canvas* back = ui.MakeCanvas("Back");
  Canvas* front = ui.MakeCanvas("Front");
  Image* a = Box(back->gameObject(), "A");
  Box(a->gameObject(), "A child");
  Box(back->gameObject(), "B");
  Box(front->gameObject(), "F");
  EXPECT_EQ(NamesAt(ui.world, {960, 540}), (std::vector<std::string>{"F", "B", "A child", "A"}));

  back->sortingOrder = 5;  // sorting order beats hierarchy order
  EXPECT_EQ(NamesAt(ui.world, {960, 540}), (std::vector<std::string>{"B", "A child", "A", "F"}));

  EXPECT_TRUE(NamesAt(ui.world, {100, 100}).empty());
}

TEST_F(UiRaycastTest, OnlyLiveRaycastTargetsCount) {
  Canvas* canvas = ui.MakeCanvas();
  Image* hidden = Box(canvas->gameObject(), "Hidden");
  Image* off = Box(canvas->gameObject(), "Off");
  Image* passive = Box(canvas->gameObject(), "Passive");
  auto* label = ui.MakeElement(canvas->gameObject(), "Label", kCentreBox)->gameObject()->AddComponent<Text>();
  hidden->gameObject()->SetActive(false);
  off->SetEnabled(false);
  passive->raycastTarget = false;
  EXPECT_EQ(NamesAt(ui.world, {960, 540}),
            std::vector<std::string>{"Label"});  // a text's rect is hit, text or not
  label->raycastTarget = false;
  EXPECT_TRUE(NamesAt(ui.world, {960, 540}).empty());
}

TEST_F(UiRaycastTest, OverlaysLieAboveCameraCanvases) {
  GameObject* cameraObject = ui.world.CreateGameObject("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  Canvas* hud = ui.MakeCanvas("Hud", RenderMode::ScreenSpaceCamera);
  hud->worldCamera = camera;
  hud->sortingOrder = 10;
  Canvas* overlay = ui.MakeCanvas("Overlay");
  Box(hud->gameObject(), "InHud");
  Box(overlay->gameObject(), "InOverlay");
  std::vector<RaycastResult> hits = RaycastUI(ui.world, {960, 540});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject->name(), "InOverlay");
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[1].gameObject->name(), "InHud");
  EXPECT_EQ(hits[1].canvas, hud);
  EXPECT_NEAR(hits[1].distance, 100 - 0.3f, 1e-2f);  // the default plane distance, from the near plane
}

}  // namespace
}  // namespace engine
