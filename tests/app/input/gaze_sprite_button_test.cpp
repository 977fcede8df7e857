/*
 * Checks the sprite and colour a GazeSpriteButton shows as gaze callbacks reach it, and that a
 * disabled one no longer stops the caster's ray. The first test calls the callbacks directly; the
 * second adds real frames, so that the ray itself has to find or skip the button.
 */
#include "app/input/gaze_sprite_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/app/input/gaze_test_world.h"

namespace gaze_test {
namespace {

// Each call makes a new sprite. The tests compare pointers, so only the identity matters, not the
// picture.
std::shared_ptr<engine::Sprite> MakeSprite() {
  return engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
}

class GazeSpriteButtonTest : public GazeWorld {
 protected:
  GazeSpriteButtonTest() {
    // No recording responder here, since the button itself answers the gaze.
    target = BoxUnder("Button", kCentre, false);
    image = target->AddComponent<engine::Image>();
    button = target->AddComponent<GazeSpriteButton>();
    button->defaultState = normal;
    button->hoverState = hover;
    button->downState = down;
    button->disabledState = disabled;
    button->hoverColor = engine::Color(1, 1, 0, 1);
    button->downColor = engine::Color(1, 0, 0, 1);
    button->disabledColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    button->OnGazeInput.AddListener([this] { ++clicks; });
    Frame();  // fills image and collider from its own object
  }

  engine::GameObject* target = nullptr;
  engine::Image* image = nullptr;
  GazeSpriteButton* button = nullptr;
  std::shared_ptr<engine::Sprite> normal = MakeSprite(), hover = MakeSprite(), down = MakeSprite(),
                                  disabled = MakeSprite();
  int clicks = 0;
};

TEST_F(GazeSpriteButtonTest, ReleaseShowsHoverWhileGazedAndDefaultAfterwards) {
  button->OnGazeEnter();
  EXPECT_EQ(image->sprite, hover);
  button->OnGazeTrigger();
  EXPECT_EQ(image->sprite, down);
  EXPECT_EQ(image->color, engine::Color(1, 0, 0, 1));
  button->OnGazeTriggerEnd();
  EXPECT_EQ(image->sprite, hover) << "released while still gazed";
  button->OnGazeTrigger();
  button->OnGazeExit();
  button->OnGazeTriggerEnd();
  EXPECT_EQ(image->sprite, normal) << "released after the ray left";
  // Two presses count as two inputs, although the second release came after the exit.
  EXPECT_EQ(clicks, 2);

  button->hoverState = nullptr;  // an empty look keeps the sprite and changes the colour
  button->OnGazeEnter();
  EXPECT_EQ(image->sprite, normal);
  EXPECT_EQ(image->color, engine::Color(1, 1, 0, 1));
}

TEST_F(GazeSpriteButtonTest, ADisabledButtonIgnoresTheGazeAndLetsTheRayThrough) {
  engine::GameObject* behind = BoxUnder("Behind", kCentre);
  // Behind sits 5 units deeper under the same screen point, so the view ray reaches it only by
  // passing through the button.
  behind->transform()->SetPosition(behind->transform()->position() + engine::Vector3(0, 0, 5));
  Look(target);
  SetMode(Mode::gazeOnly);
  button->DisableButton();
  EXPECT_EQ(image->sprite, disabled);
  button->OnGazeEnter();
  button->OnGazeTrigger();
  EXPECT_EQ(image->sprite, disabled);
  EXPECT_EQ(clicks, 0);
  Frame();
  EXPECT_EQ(caster->gazedObject(), behind);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Behind enter"}));

  button->EnableButton();
  EXPECT_EQ(image->sprite, normal);
  // Enabling shows the default look at first; hover comes with the next frame, when the ray finds
  // the button again and enters it.
  Frame();
  EXPECT_EQ(caster->gazedObject(), target);
  EXPECT_EQ(image->sprite, hover);
}

}  // namespace
}  // namespace gaze_test
