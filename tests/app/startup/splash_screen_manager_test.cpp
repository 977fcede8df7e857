/*
 * Drives the splash through simulated frames and checks when its end event fires: after the notice
 * page is confirmed, after a delay when there is no page to wait for, or at once when skipped.
 * Stored preference, skip flag and page pointer are set before Start(), which activates the
 * splash.
 */
#include "app/startup/splash_screen_manager.h"

#include <gtest/gtest.h>

#include "engine/input/input_source.h"
#include "tests/app/startup/intro_world.h"

namespace {

class SplashTest : public startup_test::IntroWorld {
 protected:
  void Start() {
    // Subscribed before the sequence starts, because a skipped splash has already raised the event
    // when Start() returns.
    splash->OnSplashSequenceEnd.Add(this, [this] { ++ends; });
    splash->gameObject()->SetActive(true);
    world.Step();
    splash->StartSplashSequence();
  }
  int ends = 0;
};

TEST_F(SplashTest, FirstStartShowsTheNeedACubePageAfterATenthAndHoldsUntilConfirmed) {
  Start();
  StepFor(0.05f);
  EXPECT_FALSE(Shown(cubePage));
  EXPECT_FALSE(prefs().HasKey("CubePagePop"));
  StepFor(0.1f);
  ASSERT_TRUE(Shown(cubePage));
  EXPECT_EQ(prefs().GetString("CubePagePop"), "done") << "stored when shown, confirmed or not";
  // Longer than the roughly 3.6 s an unheld splash gets in the next test, so zero ends here shows
  // the hold.
  StepFor(6);
  EXPECT_EQ(ends, 0);
  // Taken while the page lives; the Ref tests false once the object is destroyed.
  engine::Ref<engine::GameObject> page = cubePage->gameObject();
  engine::InputSource::Of(*platform).PressKey("r");
  world.Step();
  EXPECT_FALSE(splash->isBlocked());
  StepFor(3.1f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(page) << "the confirmed page is destroyed";
  EXPECT_EQ(fader->GetCurrentAnimatorStateInfo().name, "FadeOut");
}

TEST_F(SplashTest, LaterStartsDestroyThePageAndDoNotWait) {
  prefs().SetString("CubePagePop", "done");
  engine::Ref<engine::GameObject> page = cubePage->gameObject();
  Start();
  StepFor(0.2f);
  EXPECT_FALSE(page);
  StepFor(3.4f);
  EXPECT_EQ(ends, 1);
}

TEST_F(SplashTest, SkippingEndsAtOnceEvenWithThePageUp) {
  splash->skipSplashScreen = true;
  Start();
  EXPECT_EQ(ends, 1);
  // The dark overlay is down at its fade-out's end, not held up over the title.
  EXPECT_EQ(fader->GetCurrentAnimatorStateInfo().name, "FadeOut");
  EXPECT_GE(fader->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
  StepFor(0.2f);
  EXPECT_TRUE(Shown(cubePage));
}

TEST_F(SplashTest, WithoutAPageTheSplashDoesNotHang) {
  splash->Page_FlennCubeRequired = nullptr;
  Start();
  StepFor(3.7f);
  EXPECT_EQ(ends, 1);
}

}  // namespace
