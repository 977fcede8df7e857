/*
 * Checks the way from a content file to working turning components. A YAML template is written
 * into the test world's resources, loaded and instantiated; then the fields are compared with the
 * values in the text and the object references are followed. Finally methods are reached by name,
 * once directly and once through the button's click list, and the effect is read from the stored
 * preference.
 */
#include "app/presentation/register_turning.h"

#include <gtest/gtest.h>

#include "app/presentation/arrow.h"
#include "app/presentation/arrow_controller.h"
#include "app/presentation/camera_ray.h"
#include "app/presentation/cube_turner.h"
#include "app/presentation/subtitles.h"
#include "app/story/named_calls.h"
#include "tests/app/presentation/turning_test_world.h"

namespace {

using namespace turning_test;
using story_test::StoryKey;

// A 2D scene's turning objects as a content file names them, with every setting away from its
// default.
constexpr const char* kTurningYaml = R"(name: Turning
components:
  - {type: TouchTurner, AnimSpeed: 12}
  - {type: CubeTurner, speed: 30, speedMultiplier2D: 0.2}
  - {type: CameraRay}
  - {type: ArrowController, ArrowPadding: 55}
children:
  - name: Base
  - name: Copy
    components:
      - {type: Arrow, Number: 2, Direction: Down, BaseArrow: {object: Base}, ArrowPadding: 9}
  - name: Canvas
    components: [{type: RectTransform}]
    children:
      - name: Bar
        components: [{type: RectTransform}]
        children:
          - name: Panel
            components:
              - type: RectTransform
              - {type: Subtitles, subtitle: {object: Canvas/Bar/Panel/Text}, subtitleButton: {object: Canvas/Button}}
            children:
              - name: Text
                components: [{type: RectTransform}, {type: Text}]
      - name: Button
        components:
          - type: RectTransform
          - {type: Button, onClick: [{object: Canvas/Bar/Panel, component: Subtitles, method: ToggleSubtitles}]}
)";

TEST(RegisterTurningTest, ContentSetsTheSettingsAndReachesTheCallsMadeByName) {
  Registry();
  StoryWorld s;
  // The file has to exist before LoadTemplate asks for it, which it does by name without the
  // extension.
  story_test::WriteFile(s.resources() / "Turning.yaml", kTurningYaml);
  std::string error;
  engine::GameObject* templ = s.store().LoadTemplate("Turning", &error);
  ASSERT_NE(templ, nullptr) << error;
  engine::GameObject* root = s.world.Instantiate(*templ);

  auto* turner = root->GetComponent<TouchTurner>();
  ASSERT_NE(turner, nullptr);
  EXPECT_EQ(turner->AnimSpeed, 12);
  ASSERT_NE(root->GetComponent<CameraRay>(), nullptr);
  auto* keys = root->GetComponent<CubeTurner>();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->speed, 30);
  // 0.2 has no exact binary form, so the exact comparison needs the expected value rounded to
  // float as well; the double 0.2 would differ.
  EXPECT_EQ(keys->speedMultiplier2D, 0.2f);
  ASSERT_NE(root->GetComponent<ArrowController>(), nullptr);
  EXPECT_EQ(root->GetComponent<ArrowController>()->ArrowPadding, 55);
  const Arrow* arrow = root->transform()->Find("Copy")->gameObject()->GetComponent<Arrow>();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->Number, 2);
  EXPECT_EQ(arrow->Direction, ArrowDirection::Down);
  EXPECT_EQ(arrow->BaseArrow.get(), root->transform()->Find("Base")->gameObject())
      << "moved to the copy's own object";
  // The controller's field of the same name was given 55, so a value landing on the wrong
  // component would show.
  EXPECT_EQ(arrow->ArrowPadding, 9);
  auto* subtitles = root->transform()->Find("Canvas/Bar/Panel")->gameObject()->GetComponent<Subtitles>();
  ASSERT_NE(subtitles, nullptr);
  // The content names only an object, by its path from the template's root even though the
  // component sits deep below it; the reference still ends at the component the field needs.
  ASSERT_TRUE(subtitles->subtitle);
  ASSERT_TRUE(subtitles->subtitleButton);

  // The page change reaches the turner by name; the button reaches the subtitle switch.
  engine::LogCapture log;
  EXPECT_TRUE(story::CallMethodByName(*turner, "IgnoreTouch"));
  s.world.Step();
  EXPECT_FALSE(subtitles->subtitleButton->interactable) << "no page, nothing to switch on";
  // Invoke runs the click list directly, so it works although the button was just found not
  // interactable. No preference was stored before, which counts as off, so the toggle stores
  // "English".
  subtitles->subtitleButton->onClick.Invoke();
  EXPECT_EQ(s.prefs().GetString(StoryKey("subtitle")), "English");
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
