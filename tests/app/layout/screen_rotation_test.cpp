/*
 * Checks how four per-direction permissions and one orientation setting reach the screen. Each
 * case holds the simulated device landscape left, fills a new component and runs a single frame,
 * then compares the screen's permissions, shown orientation and auto-rotation flag with the case.
 */
#include "app/layout/screen_rotation.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::ScreenOrientation;

// The four flags serve both as input to the component and as the permissions expected back; shown
// and autoRotation are the outcome.
struct RotationCase {
  const char* name;
  bool landscapeLeft, landscapeRight, portrait, upsideDown;
  ScreenOrientation setting;
  ScreenOrientation shown;
  bool autoRotation;
};

class ScreenRotationTest : public layout_test::LayoutWorld,
                           public ::testing::WithParamInterface<RotationCase> {};

TEST_P(ScreenRotationTest, SetsThePermissionsThenTheOrientationAtTheFirstFrame) {
  const RotationCase& c = GetParam();
  ASSERT_TRUE(screen().SetDeviceOrientation(ScreenOrientation::LandscapeLeft));
  auto* rotation = world.CreateGameObject("Rotation")->AddComponent<ScreenRotation>();
  // The settings are written before the first step because that frame applies them.
  rotation->landscapeLeft = c.landscapeLeft;
  rotation->landscapeRight = c.landscapeRight;
  rotation->portrait = c.portrait;
  rotation->upsideDown = c.upsideDown;
  rotation->screenOrientation = c.setting;
  world.Step();
  EXPECT_EQ(screen().autorotatePermitted(ScreenOrientation::LandscapeLeft), c.landscapeLeft);
  EXPECT_EQ(screen().autorotatePermitted(ScreenOrientation::LandscapeRight), c.landscapeRight);
  EXPECT_EQ(screen().autorotatePermitted(ScreenOrientation::Portrait), c.portrait);
  EXPECT_EQ(screen().autorotatePermitted(ScreenOrientation::PortraitUpsideDown), c.upsideDown);
  EXPECT_EQ(screen().orientation(), c.shown);
  EXPECT_EQ(screen().autoRotation(), c.autoRotation);
}

// In Fixed no direction is permitted, yet LandscapeRight is shown: permissions limit
// auto-rotation, not a fixed setting. The last argument turns the case name into the test's
// suffix, which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScreenRotationTest,
    ::testing::Values(
        // Held landscape left, which is not permitted: the screen takes the first permitted one.
        RotationCase{"AutoAmongPortraits", false, false, true, true, ScreenOrientation::AutoRotation,
                     ScreenOrientation::Portrait, true},
        RotationCase{"AutoFollowsTheDevice", true, true, false, false, ScreenOrientation::AutoRotation,
                     ScreenOrientation::LandscapeLeft, true},
        RotationCase{"Fixed", false, false, false, false, ScreenOrientation::LandscapeRight,
                     ScreenOrientation::LandscapeRight, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
