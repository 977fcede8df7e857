// A pointer over a UI button is "over UI" for the event system, while a physics ray through the
// same screen point still hits the collider behind it: the two never hide each other.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Puts a UI button and a box collider behind the same screen point and asks the event system and
// the physics ray about it separately. The pointer's state is read after a world step, so each
// input change needs its own Step before the question. The ray needs no pointer at all, just the
// main camera, which is found by its tag.
TEST(PointerOverUiTest, ButtonOverAColliderBothAnswer) {
  auto platform = Platform::Headless();
  World world;
  platform->Attach(world);

  GameObject* cameraObject = world.CreateGameObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  // The box is 10 deep about the origin, so its front face at z = -5 lies 30 units ahead of the
  // camera.
  cameraObject->transform()->SetPosition({0, 0, -35});
  cameraObject->AddComponent<Camera>()->fieldOfView = 31.7187f;
  GameObject* box = world.CreateGameObject("Cube");
  box->AddComponent<BoxCollider>()->size = {10, 10, 10};

  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->UpdateLayout();
  GameObject* buttonObject = world.CreateGameObject("Button");
  buttonObject->transform()->SetParent(canvasObject->transform(), false);
  auto* rect = buttonObject->AddComponent<RectTransform>();
  rect->SetSizeDelta({200, 100});
  rect->SetAnchoredPosition({0, 0});
  buttonObject->AddComponent<Image>();
  buttonObject->AddComponent<Button>();
  EventSystem* events = EventSystem::EnsureExists(world);

  InputSource::Of(*platform).PointerDown(0, {960, 540});
  world.Step();
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay({960, 540, 0}), hit));
  EXPECT_EQ(hit.gameObject(), box);

  // A move without a release: pointer 0 is still down, so the changed answer comes from its
  // position alone.
  InputSource::Of(*platform).PointerMove(0, {20, 20});
  world.Step();
  EXPECT_FALSE(events->IsPointerOverGameObject(0)) << "outside the button's rect";
}

}  // namespace
}  // namespace engine
