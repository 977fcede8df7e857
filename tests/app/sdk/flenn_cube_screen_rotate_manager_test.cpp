/*
 * Checks how the manager turns a requested view mode into a set of allowed screen orientations,
 * and when it reports a turn. Hold sets how the phone is held, a world step lets the screen follow
 * and the manager compare it with the orientation seen last, and the fixture's listener records
 * what is reported. Headset mode ends up in landscape only, fullscreen also allows portrait but
 * not upside down, and a lock suspends both requests and reports until it is released. The tests
 * run one step before their first request.
 */
#include "app/sdk/flenn_cube_screen_rotate_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/app/sdk/sdk_shell_world.h"

namespace {

using FlennCube::FlennCubeScreenRotateManager;
using sdk_shell_test::ScreenOrientation;

class ScreenRotateManagerTest : public sdk_shell_test::SdkShellWorld {
 protected:
  FlennCubeScreenRotateManager* MakeManager() {
    auto* manager = world.CreateGameObject("FlennCubeSDK")->AddComponent<FlennCubeScreenRotateManager>();
    // The permission has to be sampled inside the callback. By the time the step returns the
    // manager may already have withdrawn portrait, and the order of event and rule change could no
    // longer be seen.
    manager->OnOrientationEvent.Add(this, [this](ScreenOrientation o) {
      events.push_back(o);
      portraitAllowedAtEvent.push_back(Allowed(ScreenOrientation::Portrait));
    });
    return manager;
  }

  // The two vectors grow together: entry i of portraitAllowedAtEvent belongs to entry i of events.
  std::vector<ScreenOrientation> events;
  std::vector<bool> portraitAllowedAtEvent;
};

TEST_F(ScreenRotateManagerTest, HeadsetViewInPortraitKeepsPortraitUntilThePhoneReachesLandscape) {
  Hold(ScreenOrientation::Portrait);
  auto* manager = MakeManager();
  world.Step();
  manager->SetOrientation(true);
  // Dropping portrait at once would force the screen to turn while the phone is still upright, so
  // the request only opens the way to landscape for now.
  EXPECT_TRUE(Allowed(ScreenOrientation::Portrait));
  EXPECT_TRUE(Allowed(ScreenOrientation::LandscapeLeft));
  EXPECT_TRUE(Allowed(ScreenOrientation::LandscapeRight));
  EXPECT_TRUE(screen().autoRotation());
  world.RunFrames(3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(screen().orientation(), ScreenOrientation::Portrait);

  Hold(ScreenOrientation::LandscapeRight);
  world.Step();
  // The event comes first, while portrait is still allowed; the headset rule follows it.
  ASSERT_EQ(events, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeRight});
  EXPECT_EQ(portraitAllowedAtEvent, std::vector<bool>{true});
  EXPECT_FALSE(Allowed(ScreenOrientation::Portrait));
  EXPECT_FALSE(Allowed(ScreenOrientation::PortraitUpsideDown));

  // Turning back has no effect once portrait is withdrawn: the screen stays in LandscapeRight and
  // the event count stays at one.
  Hold(ScreenOrientation::Portrait);
  world.RunFrames(2);
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeRight);
  EXPECT_EQ(events.size(), 1u);
}

// Both landscape sides are allowed in each case, so the table holds only the two portrait results.
// The position in held is the one the phone has when the request arrives.
struct ModeCase {
  const char* name;
  ScreenOrientation held;
  bool headset;
  bool portrait, upsideDown;  // allowed right after SetOrientation
};

class ScreenRotateModeTest : public ScreenRotateManagerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScreenRotateModeTest, AppliesTheRulesOfTheRequestedMode) {
  const ModeCase& c = GetParam();
  // The position must be set before the step, because the outcome of SetOrientation depends on
  // where the screen is at that moment.
  Hold(c.held);
  auto* manager = MakeManager();
  world.Step();
  manager->SetOrientation(c.headset);
  EXPECT_EQ(Allowed(ScreenOrientation::Portrait), c.portrait);
  EXPECT_EQ(Allowed(ScreenOrientation::PortraitUpsideDown), c.upsideDown);
  EXPECT_TRUE(Allowed(ScreenOrientation::LandscapeLeft));
  EXPECT_TRUE(Allowed(ScreenOrientation::LandscapeRight));
  EXPECT_EQ(manager->isVRMode(), c.headset);
}

// The held position matters only to headset mode: in landscape both portrait forms go at once, in
// portrait both are still allowed after the call. Fullscreen gives the same result either way.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenRotateModeTest,
    ::testing::Values(ModeCase{"HeadsetInLandscapeDropsPortraitAtOnce", ScreenOrientation::LandscapeLeft, true,
                               false, false},
                      // Upside down stays as the app's start-up settings left it (all allowed here).
                      ModeCase{"HeadsetInPortraitWaits", ScreenOrientation::Portrait, true, true, true},
                      ModeCase{"FullscreenAllowsPortraitNeverUpsideDown", ScreenOrientation::Portrait, false,
                               true, false},
                      ModeCase{"FullscreenInLandscape", ScreenOrientation::LandscapeLeft, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenRotateManagerTest, FullscreenAfterTheHeadsetViewAllowsPortraitAgainButNotUpsideDown) {
  auto* manager = MakeManager();
  world.Step();
  manager->SetOrientation(true);
  // The phone was not moved before, and the world starts in landscape, so the headset rule applies
  // without waiting.
  ASSERT_FALSE(Allowed(ScreenOrientation::Portrait));
  manager->SetOrientation(false);
  EXPECT_TRUE(Allowed(ScreenOrientation::Portrait));
  EXPECT_FALSE(Allowed(ScreenOrientation::PortraitUpsideDown));
  // Upside down is not allowed, so the screen stays where it is and nothing is reported; the event
  // list checked below therefore holds the later portrait turn alone.
  Hold(ScreenOrientation::PortraitUpsideDown);
  world.Step();
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeLeft);
  Hold(ScreenOrientation::Portrait);
  world.Step();
  EXPECT_EQ(events, std::vector<ScreenOrientation>{ScreenOrientation::Portrait});

  // A second headset request in portrait waits for landscape again.
  manager->SetOrientation(true);
  EXPECT_TRUE(Allowed(ScreenOrientation::Portrait));
  Hold(ScreenOrientation::LandscapeLeft);
  world.Step();
  EXPECT_FALSE(Allowed(ScreenOrientation::Portrait));
}

TEST_F(ScreenRotateManagerTest, FrozenOrientationDropsRequestsAndEventsUntilReleased) {
  auto* manager = MakeManager();
  world.Step();
  manager->SetOrientation(true);
  manager->LockToCurrentOrientation();
  EXPECT_TRUE(manager->isLockedMode());
  EXPECT_FALSE(screen().autoRotation());
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeLeft);

  manager->SetOrientation(false);  // dropped, not queued
  EXPECT_FALSE(Allowed(ScreenOrientation::Portrait));
  // The dropped request leaves the stored mode untouched, and it is this mode that the release
  // re-applies. Had the flag changed here, the release would allow portrait.
  EXPECT_TRUE(manager->isVRMode());
  Hold(ScreenOrientation::LandscapeRight);
  world.RunFrames(2);
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(events.empty());

  // The release re-applies the headset mode; the screen then follows the phone, and the first
  // check reports the turn because it differs from the orientation seen last.
  manager->UnlockCurrentOrientation();
  EXPECT_TRUE(screen().autoRotation());
  EXPECT_FALSE(Allowed(ScreenOrientation::Portrait));
  world.Step();
  EXPECT_EQ(events, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeRight});
}

// The phone is not moved during either lock, so each release finds the orientation seen last and
// reports nothing. The second lock follows a fullscreen request, so the final permissions must be
// those of fullscreen and not of the earlier headset mode.
TEST_F(ScreenRotateManagerTest, ReleaseReappliesFullscreenAndReportsNothingWhenTheScreenDidNotTurn) {
  auto* manager = MakeManager();
  world.Step();
  manager->SetOrientation(true);
  manager->LockToCurrentOrientation();
  manager->UnlockCurrentOrientation();
  manager->SetOrientation(false);
  manager->LockToCurrentOrientation();
  manager->UnlockCurrentOrientation();
  EXPECT_TRUE(Allowed(ScreenOrientation::Portrait));
  EXPECT_FALSE(Allowed(ScreenOrientation::PortraitUpsideDown));
  world.RunFrames(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(ScreenRotateManagerTest, SecondManagerRemovesItsOwnComponent) {
  auto* first = MakeManager();
  engine::GameObject* other = world.CreateGameObject("Other");
  // The second manager is gone by the time AddComponent returns, so the caller gets null and must
  // not use the result unchecked. Only the component is removed: its object lives on, and the
  // first manager remains the instance.
  EXPECT_EQ(other->AddComponent<FlennCubeScreenRotateManager>(), nullptr);
  EXPECT_TRUE(other->alive());
  EXPECT_EQ(FlennCubeScreenRotateManager::instance(), first);
}

}  // namespace
