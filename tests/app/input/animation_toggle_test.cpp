/*
 * Checks that AnimationToggle plays its two named animator states in turn and keeps its own flag
 * for which comes next. The flag starts as the default state and flips with each toggle, with or
 * without an animator.
 */
#include "app/input/animation_toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace {

class AnimationToggleTest : public ::testing::Test {
 protected:
  AnimationToggleTest() {
    engine::GameObject* go = world.CreateGameObject("MenuButton");
    animator = go->AddComponent<engine::Animator>();
    for (const char* name : {"Opened", "Closed"}) {
      auto clip = std::make_shared<engine::AnimationClip>();
      clip->name = name;
      // AddTrack returns an error text, empty on success. The track holds the scale at 1, as only
      // the state's name matters here.
      EXPECT_EQ(clip->AddTrack("", "localScale.x", {{0, 1}, {0.25f, 1}}), "");
      EXPECT_TRUE(animator->AddState(name, clip));
    }
    toggle = go->AddComponent<AnimationToggle>();
    toggle->animator = animator;
    toggle->animationOneName = "Opened";
    toggle->animationTwoName = "Closed";
  }
  std::string Playing() const { return animator->GetCurrentAnimatorStateInfo().name; }

  engine::World world;
  engine::Animator* animator = nullptr;
  AnimationToggle* toggle = nullptr;
};

TEST_F(AnimationToggleTest, AlternatesTheTwoStatesFromTheDefault) {
  toggle->ToggleAnimation();
  EXPECT_EQ(Playing(), "Opened");
  toggle->ToggleAnimation();
  EXPECT_EQ(Playing(), "Closed");
  toggle->ToggleAnimation();
  EXPECT_EQ(Playing(), "Opened");
}

TEST_F(AnimationToggleTest, PlayDefaultStateChoosesTheStateFirst) {
  // The argument becomes the flag and is then toggled: false plays "Closed" and leaves the flag
  // true, true plays "Opened" and leaves it false.
  toggle->PlayDefaultStateAnimation(false);
  EXPECT_EQ(Playing(), "Closed");
  EXPECT_TRUE(toggle->isDefaultState());
  toggle->PlayDefaultStateAnimation(true);
  EXPECT_EQ(Playing(), "Opened");
  EXPECT_FALSE(toggle->isDefaultState());
}

TEST_F(AnimationToggleTest, WithoutAnAnimatorTheStateStillFlips) {
  toggle->animator = nullptr;
  toggle->ToggleAnimation();
  EXPECT_FALSE(toggle->isDefaultState());
}

}  // namespace
