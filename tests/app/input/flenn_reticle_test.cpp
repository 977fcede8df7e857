/*
 * Drives a gaze reticle through its public calls and through a real caster, then reads back
 * whether its sprite object is active, which sprite it draws and how large it is. Visibility comes
 * from three inputs that the tests play against each other: the input mode, the current view and a
 * game lock that outranks both. Size follows hover and press, as multiples of the scale the sprite
 * had at the start. Hover changes run over frames, so those tests step the world before reading
 * the scale, while presses are read at once.
 */
#include "app/input/flenn_reticle.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/input/basic_gaze_button.h"
#include "app/input/gaze_caster.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "tests/app/sdk/sdk_root_world.h"

namespace {

using sdk_shell_test::ScreenOrientation;

class FlennReticleTest : public sdk_shell_test::SdkRootWorld {
 protected:
  FlennReticleTest() {
    Hold(ScreenOrientation::LandscapeLeft);
    engine::GameObject* root = world.CreateGameObject("Reticle");
    sprite = world.CreateGameObject("Sprite");
    sprite->transform()->SetParent(root->transform(), false);
    // A scale other than 1 tells a multiple from an absolute size: hover ends at 1.5 x 2 = 3, exit
    // at 0.8 x 2 = 1.6 and press at 0.5 x 2 = 1.
    sprite->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
    renderer = sprite->AddComponent<engine::SpriteRenderer>();
    reticle = root->AddComponent<FlennReticle>();
    // These fields have to be in place before StartSdk, because the first frame already works with
    // them.
    reticle->reticle = sprite->transform();
    reticle->fullScreenSprite = fullscreenSprite;
    reticle->vrScreenSprite = headsetSprite;
    StartSdk();  // the reticle's first frame runs with the root's
  }
  // Runs before the base fixture's destructor, so the world is still there to destroy the
  // reticle's root, and the sprite under it, before the next test makes its own.
  ~FlennReticleTest() override { world.DestroyImmediate(reticle->gameObject()); }

  bool Shown() const { return sprite->activeSelf(); }
  float Scale() const { return sprite->transform()->localScale().x; }

  engine::GameObject* sprite = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  FlennReticle* reticle = nullptr;
};

TEST_F(FlennReticleTest, TheInputModeHidesItInTheFullscreenViewOnly) {
  EXPECT_EQ(FlennReticle::instance(), reticle);
  EXPECT_EQ(reticle->defaultScale(), engine::Vector3(2, 2, 2));
  reticle->EnableReticle(false);  // tapOnly in the fullscreen view
  EXPECT_FALSE(Shown());
  sdk->SwitchView();
  EXPECT_TRUE(reticle->isVRMode());
  EXPECT_TRUE(Shown()) << "always shown in the headset view";
  EXPECT_EQ(renderer->sprite, headsetSprite);
  reticle->EnableReticle(false);
  EXPECT_TRUE(Shown()) << "the mode's hiding waits for the fullscreen view";
  // No new EnableReticle call is made here: the hide requested earlier is remembered and takes
  // effect on the return to fullscreen.
  sdk->SwitchView();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(renderer->sprite, fullscreenSprite);
}

TEST_F(FlennReticleTest, TheGameLockOverridesEverythingUntilReleased) {
  // The first argument takes or releases the lock, and the second is the visibility it forces
  // while held.
  reticle->GameOverwrite(true, false);
  EXPECT_FALSE(Shown());
  reticle->EnableReticle(true);
  reticle->OnHoverAction();
  sdk->SwitchView();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(renderer->sprite, headsetSprite) << "the sprite still follows the view";
  reticle->GameOverwrite(true, true);
  EXPECT_TRUE(Shown());
  reticle->GameOverwrite(true, false);
  // On release the second argument no longer counts: false is passed, yet the sprite comes back.
  reticle->GameOverwrite(false, false);
  EXPECT_TRUE(Shown()) << "unlocked: the headset view shows it";
}

TEST_F(FlennReticleTest, HoverGrowsExitShrinksFromWhereItIsAndPressHalves) {
  reticle->OnHoverAction();
  world.RunSeconds(0.5f);
  const float partly = Scale();
  EXPECT_GT(partly, 2.0f);
  EXPECT_LT(partly, 3.0f);
  reticle->OffHoverAction();
  world.Step();
  EXPECT_LT(Scale(), partly) << "the shrink starts from the partly grown scale";
  EXPECT_GT(Scale(), 1.6f);
  // Long enough for the shrink to run out, so the scale rests exactly on its goal and scaling()
  // turns false.
  world.RunSeconds(1.1f);
  EXPECT_FLOAT_EQ(Scale(), 1.6f);  // 0.8 x the first-frame scale
  EXPECT_FALSE(reticle->scaling());

  // Half of the starting 2, not of the current 1.6, which would give 0.8. Release likewise returns
  // to 2, not to the 1.6 from before the press.
  reticle->OnClickAction();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  reticle->OffClickAction();
  EXPECT_FLOAT_EQ(Scale(), 2.0f);

  reticle->OnHoverAction();
  world.Step();
  reticle->OnClickAction();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // The grow computes from the scale it began with, 2, so a single frame lifts the pressed 1.0
  // back above 2.
  world.Step();
  EXPECT_GT(Scale(), 2.0f) << "the running grow takes the scale over again";
  world.RunSeconds(1.1f);
  EXPECT_FLOAT_EQ(Scale(), 3.0f);
}

TEST_F(FlennReticleTest, ZeroOrNegativeDurationsSetTheGoalAtOnce) {
  for (float duration : {0.0f, -1.0f}) {
    reticle->scaleUpDuration = duration;
    // Puts the scale back to 2, so the second pass cannot succeed on the 3 left by the first.
    reticle->OffClickAction();
    reticle->OnHoverAction();
    EXPECT_FLOAT_EQ(Scale(), 3.0f) << duration;
    EXPECT_FALSE(reticle->scaling()) << duration;
  }
}

TEST_F(FlennReticleTest, TheCasterDrivesItThroughGazeAndMode) {
  engine::GameObject* casterObject = world.CreateGameObject("GazeCaster");
  // With no rotation set, the caster looks along +z from here and meets the target's box at the
  // origin.
  casterObject->transform()->SetPosition(engine::Vector3(0, 0, -10));
  GazeCaster* caster = casterObject->AddComponent<GazeCaster>();
  caster->currMode = GazeCaster::GazeModeEnum::tapOnly;
  engine::GameObject* target = world.CreateGameObject("Target");
  target->AddComponent<engine::BoxCollider>();
  target->AddComponent<BasicGazeButton>();
  world.RunSeconds(0.6f);  // the caster applies its scene mode half a second in
  EXPECT_FALSE(Shown());
  // The mode reaches the reticle within this call, with no frame in between.
  caster->ChangeInputMode(GazeCaster::GazeModeEnum::gazeOnly);
  EXPECT_TRUE(Shown());
  world.RunSeconds(1.1f);
  EXPECT_FLOAT_EQ(Scale(), 3.0f) << "grown while the gaze rests on the responder";
  // The caster's instance is process-wide, so it must not outlive this test.
  world.DestroyImmediate(casterObject);
}

TEST_F(FlennReticleTest, AHoverBeforeItsFirstFrameGrowsFromTheScaleItWasMadeWith) {
  // As the SDK root makes it: a copy of a template, hovered by the caster in the same frame,
  // before the copy's own first frame.
  engine::GameObject* original = world.CreateTemplateObject("ReticleTemplate");
  engine::GameObject* dot = world.CreateTemplateObject("Dot");
  dot->transform()->SetParent(original->transform(), false);
  dot->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
  dot->AddComponent<engine::SpriteRenderer>();
  original->AddComponent<FlennReticle>()->reticle = dot->transform();
  // The second pass presses first, which shrinks the dot to 1 before any frame has run. The
  // default must still come out as 2, so the starting scale has to be taken before the first
  // change, not in the first frame.
  for (bool clickFirst : {false, true}) {
    engine::GameObject* copy = world.Instantiate(*original);
    auto* made = copy->GetComponent<FlennReticle>();
    engine::Transform* madeDot = made->reticle.get();
    if (clickFirst) {
      made->OnClickAction();
      EXPECT_FLOAT_EQ(madeDot->localScale().x, 1.0f) << "half the scale it was made with";
      made->OffClickAction();
    }
    made->OnHoverAction();
    world.RunSeconds(1.1f);
    EXPECT_EQ(made->defaultScale(), engine::Vector3(2, 2, 2)) << clickFirst;
    EXPECT_FLOAT_EQ(madeDot->localScale().x, 3.0f) << clickFirst;
    world.DestroyImmediate(copy);
  }
}

TEST_F(FlennReticleTest, ReticleAndCasterMadeInTheHeadsetViewStartInIt) {
  sdk->SwitchView();  // as a scene loaded after the switch finds it: no notification comes
  engine::GameObject* root = world.CreateGameObject("LaterReticle");
  engine::GameObject* dot = world.CreateGameObject("Dot");
  dot->transform()->SetParent(root->transform(), false);
  auto* dotRenderer = dot->AddComponent<engine::SpriteRenderer>();
  auto* later = root->AddComponent<FlennReticle>();
  later->reticle = dot->transform();
  later->fullScreenSprite = fullscreenSprite;
  later->vrScreenSprite = headsetSprite;
  // Asks for hiding before the first frame; the headset view must still win, as the active dot
  // below shows.
  later->EnableReticle(false);
  GazeCaster* caster = world.CreateGameObject("GazeCaster")->AddComponent<GazeCaster>();
  world.Step();
  EXPECT_TRUE(later->isVRMode());
  EXPECT_EQ(dotRenderer->sprite, headsetSprite);
  EXPECT_TRUE(dot->activeSelf());
  EXPECT_TRUE(caster->isVRMode());
  world.DestroyImmediate(caster->gameObject());
  world.DestroyImmediate(root);
}

}  // namespace
