/*
 * Checks two components that switch an Image between an on and an off sprite and keep the state in
 * isOn, one driven by direct calls and the other by gaze callbacks. Both work on the Image of
 * their own object without being given it, and no frame has to run first.
 */
#include "app/input/toggle_sprite.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/input/gaze_toggle_sprite.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"

namespace {

class ToggleSpriteTest : public ::testing::Test {
 protected:
  // Two separate sprites, so that comparing pointers tells which one is shown.
  std::shared_ptr<engine::Sprite> on = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
  std::shared_ptr<engine::Sprite> off = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
  engine::World world;
};

TEST_F(ToggleSpriteTest, SetStateAndToggleShowTheState) {
  engine::GameObject* go = world.CreateGameObject("Record");
  engine::Image* image = go->AddComponent<engine::Image>();
  ToggleSprite* toggle = go->AddComponent<ToggleSprite>();
  toggle->onSprite = on;
  toggle->offSprite = off;
  toggle->SetState(true);
  EXPECT_EQ(image->sprite, on);
  toggle->ToggleSpriteVisuals();  // flips first, then shows
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(image->sprite, off);
  toggle->ToggleSpriteVisuals();
  EXPECT_EQ(image->sprite, on);
}

TEST_F(ToggleSpriteTest, TheGazeToggleFlipsOnEachTriggerOnly) {
  engine::GameObject* go = world.CreateGameObject("Switch");
  engine::Image* image = go->AddComponent<engine::Image>();
  GazeToggleSprite* toggle = go->AddComponent<GazeToggleSprite>();
  toggle->onSprite = on;
  toggle->offSprite = off;
  int inputs = 0;
  toggle->OnGazeInput.AddListener([&] { ++inputs; });
  toggle->OnGazeEnter();
  toggle->OnGazeTriggerEnd();
  toggle->OnGazeExit();
  // The image was given no sprite, so a null here shows that enter, end and exit did not touch it.
  EXPECT_EQ(image->sprite, nullptr);
  toggle->OnGazeTrigger();  // off: shows the on sprite, then is on
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(image->sprite, on);
  toggle->OnGazeTrigger();
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(image->sprite, off);
  // One input for each trigger; the three other callbacks added none.
  EXPECT_EQ(inputs, 2);
}

}  // namespace
