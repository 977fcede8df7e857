/*
 * Plays the intro from splash through title choice to its end, steering it by start order, stored
 * preferences, screen size and button calls. Storing "done" under CubePagePop beforehand keeps the
 * need-a-cube page from holding the splash, so those tests reach the title without a click. The
 * outcome is read from introDone, which counts completion notices, and from the SDK's view mode
 * and menu.
 */
#include "app/startup/intro_sequencer.h"

#include <gtest/gtest.h>

#include "app/startup/permission_processor.h"
#include "engine/core/log.h"
#include "tests/app/startup/intro_world.h"

namespace {

using ViewMode = FlennCube::FlennCubeBase::ViewMode;

class IntroSequencerTest : public startup_test::IntroWorld {
 protected:
  // Constructed after the base class has built the scene, so it captures what is logged from then
  // on.
  engine::LogCapture log;
};

// Which first-frame call comes first is a scene setting; the wait must end either way.
class IntroFirstFrameOrderTest : public IntroSequencerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IntroFirstFrameOrderTest, RunsSplashTitleAndEndWhicheverFirstFrameComesFirst) {
  bool sdkFirst = GetParam();
  if (sdkFirst) {
    StartSdk();
    ActivateIntro();
    world.Step();
  } else {
    ActivateIntro();
    world.Step();
    // The sequencer has had its first frame and must still be waiting, since no SDK root has
    // started.
    EXPECT_FALSE(sequencer->sdkReady());
    StartSdk();
  }
  EXPECT_TRUE(sequencer->sdkReady());
  world.Step();
  EXPECT_FALSE(Interactable(viewSwitch)) << "the view switch is out of the menu during the intro";
  // 5 s is longer than the logo's 3 s, so a missing title here proves that the page is what holds
  // the splash.
  StepFor(5);
  EXPECT_FALSE(TitleShown()) << "the splash holds while the need-a-cube page is up";
  ASSERT_TRUE(cubePage->gameObject()->activeSelf());
  cubePage->Btn_DoneClick();
  float confirmed = world.time();
  ASSERT_TRUE(WaitForTitle());
  // The 0.05 s below 3 s leaves room for times that fall on frame boundaries.
  EXPECT_GE(world.time() - confirmed, 2.95f) << "the logo's 3 s after the page";
  EXPECT_EQ(introDone, 0);
  // With no permission processor in this scene nothing delays the end, so the checks below hold
  // without another frame.
  title->PlayInMobileMode();
  EXPECT_FALSE(TitleShown());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Process Should Done"));
  EXPECT_TRUE(Interactable(viewSwitch));
  EXPECT_EQ(FlennCube::FlennCubeSDK::currentViewMode(), ViewMode::FULLSCREEN);
  EXPECT_EQ(introDone, 1);
  EXPECT_EQ(prefs().GetString("HasPlayedBefore"), "true");
  StepFor(1);
  EXPECT_FALSE(splashPanel->gameObject()->activeSelf()) << "the panel faded out and went away";
}

INSTANTIATE_TEST_SUITE_P(Orders, IntroFirstFrameOrderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SdkRootFirst" : "SequencerFirst"; });

TEST_F(IntroSequencerTest, TitleChoiceSwapsTheViewOnlyWhenTheOtherModeWasChosen) {
  struct Case {
    bool headsetButton;
    ViewMode before, after;
  } cases[] = {{true, ViewMode::FULLSCREEN, ViewMode::HEADSET},
               {false, ViewMode::FULLSCREEN, ViewMode::FULLSCREEN}};
  StartSdk();
  for (const Case& c : cases) {
    // Comparing the whole list also checks that the notice came exactly once: {true} for the first
    // row, {false} for the second.
    std::vector<bool> swaps;
    title->OnTitleSequenceComplete.Add(this, [&swaps](bool swap) { swaps.push_back(swap); });
    if (c.headsetButton) title->PlayInFlennMode();
    else title->PlayInMobileMode();
    // The listener writes to a vector local to this pass, so it must be gone before the vector is.
    title->OnTitleSequenceComplete.Remove(this);
    EXPECT_EQ(swaps, std::vector<bool>{c.before != c.after});
  }

  // Until here the sequencer was off, so a press only announced the swap and the view stayed
  // FULLSCREEN, which the second row relies on. Now the same press must really change the view.
  prefs().SetString("CubePagePop", "done");
  ActivateIntro();
  ASSERT_TRUE(WaitForTitle());
  title->PlayInFlennMode();
  EXPECT_EQ(FlennCube::FlennCubeSDK::currentViewMode(), ViewMode::HEADSET);
  EXPECT_EQ(introDone, 1);
}

TEST_F(IntroSequencerTest, WaitsForThePermissionPagesBeforeItEnds) {
  engine::GameObject* pages = world.CreateGameObject("Permissions");
  auto* processor = pages->AddComponent<FlennCube::PermissionProcessor>();
  processor->Page_CameraAccess = MakePage("CameraAccess");
  plugin().SetUserChoices({.requestForAll = startup_test::PermissionState::Granted});
  prefs().SetString("CubePagePop", "done");
  StartSdk();
  ActivateIntro();
  ASSERT_TRUE(WaitForTitle());
  title->PlayInMobileMode();
  // The title choice is made, but the camera page is still unanswered, so the intro must not have
  // ended.
  EXPECT_EQ(introDone, 0);
  processor->Page_CameraAccess->Btn_DoneClick();
  StepFor(3);
  EXPECT_EQ(introDone, 1);
  EXPECT_TRUE(sdk->ardexInited());
}

TEST_F(IntroSequencerTest, SecondStartDoesNothingAndSecondSequencerGoesAway) {
  prefs().SetString("CubePagePop", "done");
  StartSdk();
  int splashes = 0;
  splash->OnSplashSequenceEnd.Add(this, [&splashes] { ++splashes; });
  ActivateIntro();
  // Activation has already started the sequence, so this is the second start.
  sequencer->StartIntroSequencer();  // a sample hook beside the auto start
  ASSERT_TRUE(WaitForTitle());
  engine::GameObject* other = world.CreateGameObject("OtherIntro");
  other->AddComponent<IntroSequencer>();
  EXPECT_EQ(IntroSequencer::instance(), sequencer);
  title->PlayInMobileMode();
  EXPECT_EQ(introDone, 1);
  // Longer than the 3 s logo, so a second splash run would have ended and been counted by now.
  StepFor(4);
  EXPECT_EQ(splashes, 1);
}

TEST_F(IntroSequencerTest, OnATabletTheHeadsetButtonIsInertAndTheViewSwitchStaysOut) {
  // 2560 by 1600 pixels at 300 dpi is a diagonal of about 3019 pixels, or 10.1 inches. It is set
  // before StartSdk so the root starts with the tablet's size.
  screen().SetSize(2560, 1600);
  screen().SetDpi(300);
  prefs().SetString("CubePagePop", "done");
  StartSdk();
  ASSERT_TRUE(FlennCube::FlennCubeSDK::deviceIsTablet());
  ActivateIntro();
  ASSERT_TRUE(WaitForTitle());
  EXPECT_FALSE(Interactable(headsetButton));
  EXPECT_EQ(headsetButton->GetComponent<engine::Image>()->sprite, disabledSprite);
  title->PlayInMobileMode();
  EXPECT_EQ(introDone, 1);
  for (const MenuButton& entry : sdk->menuButtons()) EXPECT_NE(entry.button.get(), viewSwitch);
}

TEST_F(IntroSequencerTest, DebugErasesEveryStoredPreference) {
  prefs().SetString("story_arEnabled", "1");
  // Set before activation, because the erasing happens during it: no frame is stepped before the
  // check.
  sequencer->debug = true;
  ActivateIntro();
  EXPECT_EQ(prefs().size(), 0u);
}

}  // namespace
