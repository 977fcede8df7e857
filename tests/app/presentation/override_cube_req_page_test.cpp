/*
 * Adds OverrideCubeReqPage and checks that the cube page is destroyed and the splash is left
 * unblocked.
 */
#include "app/presentation/override_cube_req_page.h"

#include <gtest/gtest.h>

#include "tests/app/presentation/story_start_world.h"

namespace {

class OverrideCubeReqPageTest : public story_start_test::StoryStartWorld {};

TEST_F(OverrideCubeReqPageTest, TheNeedACubePageNeverShowsInItsScene) {
  world.CreateGameObject("Override")->AddComponent<OverrideCubeReqPage>();
  EXPECT_EQ(prefs().GetString("CubePagePop"), "done");
  // Held before the splash is activated, so the page's destruction shows as an empty reference.
  engine::Ref<engine::GameObject> page = cubePage->gameObject();
  splash->gameObject()->SetActive(true);
  StepFor(0.3f);
  EXPECT_FALSE(page);
  EXPECT_FALSE(splash->isBlocked());
}

}  // namespace
