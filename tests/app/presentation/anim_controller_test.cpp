#include "app/presentation/anim_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"

namespace {

// An object whose single state slides it from x = 0 to x = 10 over two seconds.
struct Slider {
  engine::World world;
  engine::GameObject* go = world.CreateGameObject("Flap");
  engine::Animator* animator = nullptr;
  AnimController* controller = nullptr;

  explicit Slider(bool withAnimator = true) {
    if (withAnimator) {
      auto clip = std::make_shared<engine::AnimationClip>();
      clip->name = "Fold";
      EXPECT_EQ(clip->AddTrack("", "localPosition.x", {{0, 0}, {2, 10}}), "");
      animator = go->AddComponent<engine::Animator>();
      EXPECT_TRUE(animator->AddState("Fold", clip));
    }
    controller = go->AddComponent<AnimController>();
    controller->animName = "Fold";
  }
  float x() const { return go->transform()->localPosition().x; }
};

TEST(AnimControllerTest, PosesTheStateAtItsValueInsteadOfPlayingIt) {
  Slider s;
  s.controller->value = 0.25f;
  s.world.Step();
  EXPECT_EQ(s.controller->animController.get(), s.animator) << "taken at the first frame";
  EXPECT_NEAR(s.x(), 2.5f, 1e-4f);
  s.world.RunFrames(30);  // half a second of play would move it on; a posed state does not
  EXPECT_NEAR(s.x(), 2.5f, 1e-4f);
  s.controller->value = 0.75f;
  s.world.Step();
  EXPECT_NEAR(s.x(), 7.5f, 1e-4f);
  s.controller->value = 0;
  s.world.Step();
  EXPECT_NEAR(s.x(), 0.0f, 1e-4f);
}

TEST(AnimControllerTest, DisabledWithItsPlayerThePoseHoldsAndWithoutAPlayerItDoesNothing) {
  Slider s;
  s.controller->value = 0.5f;
  s.world.Step();
  // As the cube display stops its option animation: controller and player together.
  s.controller->SetEnabled(false);
  s.animator->SetEnabled(false);
  s.controller->value = 1;
  s.world.RunFrames(3);
  EXPECT_NEAR(s.x(), 5.0f, 1e-4f);

  Slider bare(false);
  bare.controller->value = 0.5f;
  bare.world.RunFrames(2);
  EXPECT_EQ(bare.controller->animController.get(), nullptr);
  EXPECT_EQ(bare.x(), 0.0f);
}

}  // namespace
