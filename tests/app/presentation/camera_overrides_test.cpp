/*
 * Checks that CameraOverrides puts the camera at the position and field of view belonging to the
 * stored display mode, with AR as the default when nothing is stored.
 */
#include "app/presentation/camera_overrides.h"

#include <gtest/gtest.h>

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

}  // namespace
