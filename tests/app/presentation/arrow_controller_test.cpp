/*
 * Runs an ArrowController next to a real 2D cube display in a headless world and checks the
 * numbered copies it makes of the side arrows. The fixture loads the display from the content
 * resources; the test then switches arrows on one at a time, runs frames and reads the children of
 * the arrows' common parent. What it finds there shows when copies appear, that they appear once,
 * what they take over from their base arrow, and that they vanish with the display.
 */
#include "app/presentation/arrow_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/presentation/cube.h"
#include "app/presentation/register_presentation.h"
#include "app/story/savable.h"
#include "engine/anim/register_anim.h"
#include "engine/content/object_builder.h"
#include "engine/content/resource_store.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite_renderer.h"

namespace {

// The real 2D cube display with an arrow controller beside it, in a headless run.
class ArrowControllerTest : public ::testing::Test {
 protected:
  // The component types are registered before the store loads the template that uses them, and
  // "arEnabled" is stored as 0 before the display is instantiated, so that it comes up in 2D mode.
  // A failed ASSERT here keeps the test body from running, so the body can use display unchecked.
  void SetUp() override {
    platform->Attach(world);
    engine::RegisterCoreComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimComponents(registry);
    RegisterPresentationComponents(registry);
    store =
        std::make_unique<engine::ResourceStore>(world, registry, CUBESTORY_SOURCE_DIR "/content/resources");
    Savable("arEnabled", 1).SetInt(0);
    engine::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -15});
    cam->AddComponent<engine::Camera>();
    controller = world.CreateGameObject("Arrows")->AddComponent<ArrowController>();
    // The same 55 is expected on the copies later, which shows that the controller hands its own
    // padding on.
    controller->ArrowPadding = 55;
    engine::GameObject* templ = store->LoadTemplate("2DFrame");
    ASSERT_NE(templ, nullptr);
    display = world.Instantiate(*templ)->GetComponent<Cube>();
    ASSERT_NE(display, nullptr);
  }

  // Names come in sibling order, so comparing the list also pins where new copies are inserted:
  // after the existing children.
  std::vector<std::string> ArrowNames() const {
    std::vector<std::string> names;
    engine::Transform* arrows = display->leftArrow->transform()->parent();
    for (int i = 0; i < arrows->childCount(); ++i) names.push_back(arrows->GetChild(i)->gameObject()->name());
    return names;
  }

  // Members are destroyed in reverse order: the store goes before the world it was given, and the
  // world before the platform attached to it.
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  engine::Registry registry;
  std::unique_ptr<engine::ResourceStore> store;
  ArrowController* controller = nullptr;
  Cube* display = nullptr;
};

TEST_F(ArrowControllerTest, EachSideArrowGetsFiveNamedCopiesOnceTheFirstTimeItIsActive) {
  world.RunFrames(3);
  EXPECT_EQ(ArrowNames(), (std::vector<std::string>{"UpArrow", "DownArrow", "LeftArrow", "RightArrow"}))
      << "inactive arrows are not looked at";
  EXPECT_EQ(display->leftArrow->GetComponent<Arrow>(), nullptr);

  display->leftArrow->SetActive(true);
  // Running on after the first copies exist gives the controller several frames in which it could
  // wrongly copy the left arrow again.
  world.RunFrames(3);
  display->downArrow->SetActive(true);
  world.RunFrames(3);
  EXPECT_EQ(ArrowNames(),
            (std::vector<std::string>{"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "LeftArrow1",
                                      "LeftArrow2", "LeftArrow3", "LeftArrow4", "LeftArrow5", "DownArrow1",
                                      "DownArrow2", "DownArrow3", "DownArrow4", "DownArrow5"}))
      << "copies are made once, beside their base arrow";

  struct Side {
    engine::GameObject* base;
    ArrowDirection direction;
  };
  for (const Side& side : {Side{display->leftArrow.get(), ArrowDirection::Left},
                           Side{display->downArrow.get(), ArrowDirection::Down}}) {
    SCOPED_TRACE(side.base->name());
    const Arrow* base = side.base->GetComponent<Arrow>();
    ASSERT_NE(base, nullptr);
    // Number 0 marks the base arrow, while its copies count from 1 up to ArrowAmt.
    EXPECT_EQ(base->Number, 0);
    EXPECT_EQ(base->Direction, side.direction);
    EXPECT_FALSE(side.base->GetComponent<engine::SpriteRenderer>()->enabled())
        << "the base arrow is not drawn";
    engine::Transform* arrows = side.base->transform()->parent();
    for (int i = 1; i <= ArrowController::ArrowAmt; ++i) {
      engine::Transform* copy = arrows->Find(side.base->name() + std::to_string(i));
      ASSERT_NE(copy, nullptr);
      const Arrow* arrow = copy->gameObject()->GetComponent<Arrow>();
      ASSERT_NE(arrow, nullptr);
      EXPECT_EQ(arrow->Number, i);
      EXPECT_EQ(arrow->Direction, side.direction);
      EXPECT_EQ(arrow->BaseArrow.get(), side.base);
      EXPECT_EQ(arrow->ArrowPadding, 55);
      EXPECT_TRUE(copy->gameObject()->GetComponent<engine::SpriteRenderer>()->enabled());
      EXPECT_EQ(copy->localRotation(), side.base->transform()->localRotation());
      EXPECT_EQ(copy->localScale(), side.base->transform()->localScale());
    }
  }

  // The copies belong to the display and go with it.
  world.Destroy(display->gameObject());
  // The lookup waits for a step, so the test relies on the removal only after a frame has run.
  world.Step();
  EXPECT_EQ(world.Find("LeftArrow1"), nullptr);
}

}  // namespace
