/*
 * Plays the title's end and the cube's found and lost events in different orders, and checks
 * whether MoveInitialPage leaves the start page hidden or on the cube.
 */
#include "app/presentation/move_initial_page.h"

#include <gtest/gtest.h>

#include "tests/app/presentation/story_start_world.h"

namespace {

using engine::Vector3;

class MoveInitialPageTest : public story_start_test::StoryStartWorld {
 protected:
  void Start() {
    ActivateIntro();
    auto* mover = world.CreateGameObject("Mover")->AddComponent<MoveInitialPage>();
    mover->InitialPage = startPage;
    // An offset away from the origin, so OnCube holds only after the page has really been moved.
    startPage->transform()->SetLocalPosition(Vector3(1, 2, 3));
    world.Step();
  }
  bool OutOfSight() const { return startPage->transform()->localPosition().x == MoveInitialPage::kOutOfSight; }
  bool OnCube() const { return startPage->transform()->localPosition() == Vector3(0, 0, 0); }
};

TEST_F(MoveInitialPageTest, HiddenAfterTheTitleUntilTheCubeIsFound) {
  Start();
  title->PlayInMobileMode();
  EXPECT_TRUE(OutOfSight());
  Found();
  EXPECT_TRUE(OnCube());
}

// Ending the title hides the page only while the cube is not tracked, so here it must stay put.
TEST_F(MoveInitialPageTest, TrackedWhenTheTitleEndsLeavesThePageOnTheCube) {
  Start();
  Found();
  title->PlayInMobileMode();
  EXPECT_TRUE(OnCube());
}

TEST_F(MoveInitialPageTest, FoundDuringTheTitleAndLostBeforeItsEndComesBackAtTheNextFound) {
  Start();
  Found();
  Lost();
  title->PlayInMobileMode();
  ASSERT_TRUE(OutOfSight());
  Found();
  EXPECT_TRUE(OnCube()) << "the page must not stay hidden for good";
}

}  // namespace
