#include "app/presentation/camera_overrides.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/platform/screen.h"

#include "app/presentation/register_story_start.h"
#include "tests/app/story/story_test_world.h"

namespace {

TEST(CameraOverridesTest, PlacesTheCameraForTheStoredMode) {
  struct Case {
    const char* stored;  // nullptr: never stored
    float z, fov;
  } cases[] = {{nullptr, -35, 31.7187f}, {"1", -35, 31.7187f}, {"0", -15, 49.5f}, {"2", -15, 49.5f}};
  for (const Case& c : cases) {
    story_test::StoryWorld s;
    RegisterStoryStartComponents(story_test::Registry());
    if (c.stored) s.prefs().SetInt(story_test::StoryKey("arEnabled"), std::stoi(c.stored));
    // The camera starts away from every expected position, so a match proves that the component
    // moved it. Only a stored 1 or no value gives the AR view; 2 counts as 2D, just like 0.
    engine::Camera* camera = s.AddCamera({5, 5, 5});
    camera->gameObject()->AddComponent<CameraOverrides>();
    s.world.Step();
    EXPECT_EQ(camera->transform()->position(), engine::Vector3(0, 0, c.z)) << (c.stored ? c.stored : "none");
    EXPECT_FLOAT_EQ(camera->fieldOfView, c.fov);
  }
}

// The AR view shows the phone camera's 16:9 frame cropped to cover the screen, the frame turning
// with the phone: sideways the vertical angle is the frame's short side (less on a screen wider
// than the frame), upright its long side, all of it on a screen narrower than the frame (the crop
// takes the width) and less on a wider one (the crop takes the height).
TEST(CameraOverridesTest, TheArViewsAngleIsWhatTheTurnedCameraFrameShowsOfTheScreen) {
  const float shortSide = 31.7187f;
  const float halfShort = std::tan(shortSide / 2 * engine::Mathf::Deg2Rad);
  const float halfLong = halfShort * 16 / 9;
  auto deg = [](float half) { return 2 * std::atan(half) * engine::Mathf::Rad2Deg; };
  struct Case {
    const char* label;
    float aspect, expected;
  } cases[] = {
      {"16:9 sideways", 16.0f / 9, shortSide},
      {"4:3 sideways", 4.0f / 3, shortSide},
      {"square (the headset's eyes)", 1, shortSide},
      {"19.5:9 sideways crops the height", 19.5f / 9, deg(halfLong * 9 / 19.5f)},
      {"16:9 upright", 9.0f / 16, deg(halfLong)},
      {"19.5:9 upright", 9 / 19.5f, deg(halfLong)},
      {"4:3 upright crops the height", 3.0f / 4, deg(halfShort * 4 / 3)},
      {"no shape", 0, shortSide},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CameraOverrides::ArFieldOfView(c.aspect, shortSide, 16.0f / 9), c.expected, 1e-3f) << c.label;
}

// The angle follows the screen: a phone turned upright mid-story gets the upright angle in the
// next frame, and back.
TEST(CameraOverridesTest, TheArViewFollowsATurnOfTheScreen) {
  story_test::StoryWorld s;
  RegisterStoryStartComponents(story_test::Registry());
  engine::Camera* camera = s.AddCamera();
  camera->gameObject()->AddComponent<CameraOverrides>();
  s.world.Step();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 31.7187f);
  ASSERT_TRUE(s.platform().headlessScreen()->SetSize(1080, 2340));
  s.world.Step();
  EXPECT_NEAR(camera->fieldOfView, CameraOverrides::ArFieldOfView(1080.0f / 2340, 31.7187f, 16.0f / 9), 1e-4f);
  EXPECT_GT(camera->fieldOfView, 50.0f);
  ASSERT_TRUE(s.platform().headlessScreen()->SetSize(1920, 1080));
  s.world.Step();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 31.7187f);
}

}  // namespace
