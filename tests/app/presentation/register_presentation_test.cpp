/*
 * Loads the bundled cube displays from content and checks that the objects built from them are
 * complete. The fixture registers the component types, the store parses a template by name, the
 * world makes an instance, and the Cube on its root is followed through its references. SetUp must
 * have filled the registry before a template is loaded. The parameterized test also runs one frame
 * and reads the log, while the last test checks fields of the "Cube" display alone.
 */
#include "app/presentation/register_presentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/presentation/anim_controller.h"
#include "app/presentation/cube.h"
#include "engine/anim/register_anim.h"
#include "engine/content/object_builder.h"
#include "engine/content/resource_store.h"
#include "engine/platform/platform.h"
#include "engine/render/register_render.h"

namespace {

// The two cube displays, parsed through a real resource store over the bundled resources with the
// registry of every type they name.
class CubeResources : public ::testing::Test {
 protected:
  void SetUp() override {
    platform->Attach(world);
    engine::RegisterCoreComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimComponents(registry);
    RegisterPresentationComponents(registry);
  }
  // Declared first and so destroyed last: the world attached to it in SetUp is gone before the
  // platform is.
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  engine::Registry registry;
  // Takes the world and the registry at construction, so both must stay declared above it. The
  // registry is still empty then; SetUp fills it before a test body loads anything.
  engine::ResourceStore store{world, registry, CUBESTORY_SOURCE_DIR "/content/resources"};
};

class CubeResourcesTest : public CubeResources, public ::testing::WithParamInterface<const char*> {};

// Gives null when the chain of parents ends early and t itself for zero levels, so callers check
// the result before using it.
engine::Transform* Up(engine::Transform* t, int levels) {
  for (int i = 0; i < levels && t; ++i) t = t->parent();
  return t;
}

TEST_P(CubeResourcesTest, ParsesWithEveryReferenceTheDisplayNeeds) {
  std::string error;
  engine::GameObject* templ = store.LoadTemplate(GetParam(), &error);
  ASSERT_NE(templ, nullptr) << error;
  engine::GameObject* root = world.Instantiate(*templ);
  Cube* cube = root->GetComponent<Cube>();
  ASSERT_NE(cube, nullptr) << "the Cube sits on the root";

  // The members are references into the live Cube, so the table is valid only as long as the
  // instance is.
  struct Side {
    const engine::Ref<engine::TextMesh>& text;
    const char* name;
    const engine::Ref<engine::GameObject>& arrow;
    const char* arrowName;
    const engine::Ref<engine::GameObject>& flap;
  };
  const Side sides[] = {
      {cube->upText, "UpOptionText", cube->upArrow, "UpArrow", cube->upFlap},
      {cube->downText, "DownOptionText", cube->downArrow, "DownArrow", cube->downFlap},
      {cube->leftText, "LeftOptionText", cube->leftArrow, "LeftArrow", cube->leftFlap},
      {cube->rightText, "RightOptionText", cube->rightArrow, "RightArrow", cube->rightFlap}};
  // A failed ASSERT leaves the whole test, so sides after a broken one go unchecked; the trace
  // tells which side it was.
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    ASSERT_TRUE(side.text);
    EXPECT_EQ(side.text->gameObject()->name(), side.name);
    EXPECT_TRUE(side.text->text.empty()) << "texts come from the page's options";
    ASSERT_TRUE(side.text->font) << "a font with real advances";
    EXPECT_NE(side.text->GetComponent<engine::MeshRenderer>(), nullptr);
    // The 2D placement moves the holder three levels up; the origin is the object four levels
    // above the left text. Every side has the same depth, so all holders share that parent.
    engine::Transform* holder = Up(side.text->transform(), 3);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parent(), root->transform());

    ASSERT_TRUE(side.arrow);
    EXPECT_EQ(side.arrow->name(), side.arrowName);
    EXPECT_FALSE(side.arrow->activeSelf()) << "arrows wait for an option on their side";
    EXPECT_NE(side.arrow->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(side.arrow->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);

    ASSERT_TRUE(side.flap);
    AnimController* controller = side.flap->GetComponent<AnimController>();
    ASSERT_NE(controller, nullptr);
    auto* animator = side.flap->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Ties two separate pieces of content together: the state name kept in the controller must
    // exist in the Animator on the same object.
    EXPECT_TRUE(animator->HasState(controller->animName));
  }

  for (const engine::Ref<AnimController>* c : {&cube->cubeIrisController, &cube->optionAnimController}) {
    ASSERT_TRUE(*c);
    auto* animator = (*c)->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasState((*c)->animName));
  }
  ASSERT_TRUE(cube->optionAnimator);
  EXPECT_EQ(cube->optionAnimator->gameObject(), cube->optionAnimController->gameObject());
  ASSERT_TRUE(cube->blackFade);
  EXPECT_NE(cube->blackFade->sprite, nullptr);

  // The display's first frame finds everything: no content error is reported.
  engine::LogCapture log;
  // The capture starts after loading and instantiating, so only what this frame logs is judged.
  world.Step();
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

// Each name goes to LoadTemplate and gives the test body one run with a fixture of its own.
INSTANTIATE_TEST_SUITE_P(Displays, CubeResourcesTest, ::testing::Values("Cube", "2DFrame"));

TEST_F(CubeResources, TheArDisplayCarriesLiveSideArrows) {
  engine::GameObject* templ = store.LoadTemplate("Cube");
  ASSERT_NE(templ, nullptr);
  Cube* cube = world.Instantiate(*templ)->GetComponent<Cube>();
  // The list holds pointers because an initializer list cannot hold references; no Ref is copied.
  for (const auto* hint : {&cube->liveSideArrowLeft, &cube->liveSideArrowRight, &cube->liveSideArrowUp,
                           &cube->liveSideArrowDown}) {
    ASSERT_TRUE(*hint);
    EXPECT_NE((*hint)->sprite, nullptr);
  }
}

}  // namespace
