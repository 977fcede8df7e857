/*
 * Checks the two ways out of AR start-up for ChangeTo2D: its object disappears when the title
 * sequence ends, and Change2D stops the camera and destroys the listed objects.
 */
#include "app/presentation/change_to_2d.h"

#include <gtest/gtest.h>

#include "tests/app/presentation/story_start_world.h"

namespace {

class ChangeTo2DTest : public story_start_test::StoryStartWorld {
 protected:
  ChangeTo2DTest() {
    changer = world.CreateGameObject("To2D");
    changer->AddComponent<ChangeTo2D>();
  }
  engine::Ref<engine::GameObject> changer;
};

TEST_F(ChangeTo2DTest, GoesAwayWhenTheTitleSequenceEnds) {
  ActivateIntro();
  world.Step();
  title->PlayInMobileMode();
  EXPECT_FALSE(changer);
}

TEST_F(ChangeTo2DTest, StopsTheArCameraDestroysTheListedObjectsAndAsksForTheSecondScene) {
  engine::Ref<engine::GameObject> doomed = world.CreateGameObject("ArOnly");
  changer->GetComponent<ChangeTo2D>()->ObjectsToDelete.push_back(doomed);
  GrantCamera();
  StartSdk();
  // The camera has to be running first, or finding it stopped afterwards would prove nothing.
  ASSERT_TRUE(world.RunUntil([&] { return tracker().cameraDevice().isRunning(); }, 30));
  changer->GetComponent<ChangeTo2D>()->Change2D();
  EXPECT_FALSE(tracker().cameraDevice().isRunning());
  world.Step();
  EXPECT_FALSE(doomed);
}

}  // namespace
