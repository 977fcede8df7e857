/*
 * Checks that the layout components can be created from content by name and that their settings
 * arrive in the right fields. Each test gets a registry filled with the core, render, UI and
 * layout types; YAML text is parsed and built against it into objects in the headless world. The
 * tests then look at the registry, at the built components or at the build's error list.
 */
#include "app/layout/register_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/layout/gizmo_draw_helper.h"
#include "app/layout/maintain_physical_size.h"
#include "app/layout/screen_rotation.h"
#include "app/layout/sprite_helper.h"
#include "app/layout/timer_ui.h"
#include "engine/content/object_builder.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/registry.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

class RegisterLayoutTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    engine::RegisterCoreComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterUiComponents(registry);
    RegisterLayoutComponents(registry);
  }
  // A parse error is only recorded with EXPECT, since gtest's ASSERT macros need a function
  // returning void; the build then still runs on whatever value the parse left.
  engine::BuildResult Build(const std::string& yaml) {
    engine::YamlResult parsed = engine::ReadYaml(yaml, "Pages/Layout.yaml");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return engine::BuildObjectTree(world, registry, nullptr, parsed.value, "Pages/Layout.yaml");
  }

  engine::Registry registry;
};

TEST_F(RegisterLayoutTest, EveryComponentIsKnownByItsName) {
  std::vector<std::string> names = registry.TypeNames();
  for (const char* name :
       {"SpriteHelper", "PageHelper", "SpriteMover", "AndroidRotationFix", "AntiGyro", "AspectRatioSetter",
        "DontDestroyOnSceneChange", "DropShadow", "FlennZubRotate", "MaintainPhysicalSize", "MatchColor",
        "ScaleWithScreenSize", "Scroller", "ScreenRotation", "TimerUI", "GizmoDrawHelper"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // StartTimer and StopTimer must be findable by name through the type's reflected methods,
  // besides being callable from C++.
  EXPECT_NE(TimerUI::StaticType().FindMethod("StartTimer"), nullptr);
  EXPECT_NE(TimerUI::StaticType().FindMethod("StopTimer"), nullptr);
}

TEST_F(RegisterLayoutTest, ContentFillsTheSettings) {
  // The root's components refer to Panel, which the text lists further down as a child, so a
  // reference must not depend on its target coming first.
  engine::BuildResult built = Build(R"(
name: Layout
components:
  - type: SpriteHelper
    scale: 4
    mirrorSprite: false
    squarePosition: [1, 2, 3]
    widescreenScale: [0.83, 0.83, 1]
  - type: ScreenRotation
    portrait: true
    screenOrientation: AutoRotation
  - type: TimerUI
    timerDuration: 30
    timerComponents: {object: Panel}
    counter: {object: Panel}
  - type: MaintainPhysicalSize
    scaleMultiplier: 0.25
    offsetObject: {object: ""}
  - type: GizmoDrawHelper
    drawMode: Line
    scaleMode: Explicit
    measurementType: Angle
    iconName: pin
    color: [1, 0, 0, 1]
    radius: 2.5
    target: {object: Panel}
children:
  - name: Panel
    components:
      - type: Text
)");
  // A failed build stops the test here, before the root is dereferenced.
  ASSERT_TRUE(built.ok()) << built.errors.front();
  engine::GameObject* root = built.roots.front();
  engine::GameObject* panel = root->transform()->Find("Panel")->gameObject();

  auto* sprite = root->GetComponent<SpriteHelper>();
  EXPECT_EQ(sprite->scale, 4.0f);
  EXPECT_FALSE(sprite->mirrorSprite);
  EXPECT_EQ(sprite->squarePosition, engine::Vector3(1, 2, 3));
  EXPECT_EQ(sprite->widescreenScale, engine::Vector3(0.83f, 0.83f, 1));
  EXPECT_EQ(sprite->squareScale, engine::Vector3::one()) << "defaults stay";

  auto* rotation = root->GetComponent<ScreenRotation>();
  EXPECT_TRUE(rotation->portrait);
  // landscapeLeft is absent from the content, so false is its default.
  EXPECT_FALSE(rotation->landscapeLeft);
  EXPECT_EQ(rotation->screenOrientation, engine::ScreenOrientation::AutoRotation);

  auto* timer = root->GetComponent<TimerUI>();
  EXPECT_EQ(timer->timerDuration, 30.0f);
  // The same name Panel yields a Transform here and the Text component below: the field's type
  // picks what the reference points to.
  EXPECT_EQ(timer->timerComponents.get(), panel->transform());
  EXPECT_EQ(timer->counter.get(), panel->GetComponent<engine::Text>());

  auto* keeper = root->GetComponent<MaintainPhysicalSize>();
  EXPECT_EQ(keeper->scaleMultiplier, 0.25f);
  EXPECT_EQ(keeper->offsetObject.get(), root->transform());

  auto* gizmo = root->GetComponent<Utilities::GizmoDrawHelper>();
  EXPECT_EQ(gizmo->drawMode, Utilities::DrawMode::Line);
  EXPECT_EQ(gizmo->scaleMode, Utilities::ScaleMode::Explicit);
  EXPECT_EQ(gizmo->measurementType, Utilities::MeasurementFeedback::Angle);
  EXPECT_EQ(gizmo->iconName, "pin");
  EXPECT_EQ(gizmo->color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(gizmo->radius, 2.5f);
  EXPECT_EQ(gizmo->scale, engine::Vector3::one());
  EXPECT_EQ(gizmo->target.get(), panel->transform());
}

TEST_F(RegisterLayoutTest, AnUnknownOrientationNameIsAnError) {
  engine::BuildResult built = Build(R"(
name: Layout
components:
  - type: ScreenRotation
    screenOrientation: Landscape
)");
  ASSERT_FALSE(built.ok());
  // Landscape by itself names no member, unlike LandscapeLeft or LandscapeRight; the build has to
  // fail with a message that quotes the rejected name rather than fall back to a default.
  EXPECT_NE(built.errors.front().find("unknown ScreenOrientation member 'Landscape'"), std::string::npos)
      << built.errors.front();
}

}  // namespace
