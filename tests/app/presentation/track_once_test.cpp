/*
 * Checks the gate that holds a start page back until the cube is first tracked. Found and Lost
 * feed it tracking news through the hub, and the title, when there is one, has to end before the
 * gate may go. Once it goes, its object and hint are destroyed and the reticle is given back.
 */
#include "app/presentation/track_once.h"

#include <gtest/gtest.h>

#include "app/input/flenn_reticle.h"
#include "app/input/register_input.h"
#include "tests/app/presentation/story_start_world.h"

namespace {

class TrackOnceTest : public story_start_test::StoryStartWorld {
 protected:
  // The gate with its hint child, as a start page refers to it.
  void MakeGate(bool withTitle) {
    // The title must be active before the gate's first frame, which the Step below runs.
    if (withTitle) ActivateIntro();
    gate = world.CreateGameObject("TrackOnce");
    hint = world.CreateGameObject("Hint");
    hint->transform()->SetParent(gate->transform());
    gate->AddComponent<TrackOnce>();
    world.Step();
  }
  // A Ref turns false once the object is destroyed, which the tests rely on; a plain pointer would
  // dangle.
  engine::Ref<engine::GameObject> gate;
  engine::GameObject* hint = nullptr;
};

TEST_F(TrackOnceTest, WithoutATitleWaitsForTrackingFromItsFirstFrame) {
  MakeGate(false);
  Lost();
  EXPECT_TRUE(hint->activeSelf());
  Found();
  EXPECT_FALSE(gate) << "gone at the first found notification, so the options may unlock";
  EXPECT_FALSE(TrackOnce::instance());
}

TEST_F(TrackOnceTest, WithATitleIgnoresTrackingUntilTheTitleEnds) {
  MakeGate(true);
  Found();
  Lost();
  EXPECT_TRUE(gate);
  title->PlayInMobileMode();
  // The last report was Lost, so the end of the title alone does not remove the gate.
  EXPECT_TRUE(gate);
  Found();
  EXPECT_FALSE(gate);
}

TEST_F(TrackOnceTest, TrackedWhenTheTitleEndsRemovesItselfAtOnce) {
  MakeGate(true);
  // The report is remembered during the title, so no second Found is needed.
  Found();
  title->PlayInMobileMode();
  EXPECT_FALSE(gate);
}

TEST_F(TrackOnceTest, OnlyTheFirstGateLivesAndALaterLostNeverShowsTheHintAgain) {
  MakeGate(false);
  engine::Ref<engine::GameObject> second = world.CreateGameObject("Second");
  second->AddComponent<TrackOnce>();
  // The extra gate takes its whole object with it as soon as it is added, before a frame has run.
  EXPECT_FALSE(second);
  hint->SetActive(false);
  // Taken while the hint still exists, because the plain pointer cannot be tested after the gate
  // is gone.
  engine::Ref<engine::GameObject> hintRef = hint;
  Found();
  Lost();
  EXPECT_FALSE(hintRef) << "the hint went with the gate";
}

// The reticle is locked and hidden from the gate's first frame (with a title) and again at the end
// of the intro, whatever the input mode asks meanwhile, and given back at the first found.
TEST_F(TrackOnceTest, LocksTheReticleUntilTheCubeIsFirstFound) {
  RegisterInputComponents(registry);
  engine::GameObject* reticleObject = world.CreateGameObject("Reticle");
  engine::GameObject* mark = world.CreateGameObject("Mark");
  mark->transform()->SetParent(reticleObject->transform(), false);
  auto* reticle = reticleObject->AddComponent<FlennReticle>();
  reticle->reticle = mark->transform();
  MakeGate(true);
  EXPECT_TRUE(reticle->gameLock());
  EXPECT_FALSE(mark->activeSelf());
  reticle->EnableReticle(true);
  EXPECT_FALSE(mark->activeSelf()) << "the input mode does not override the lock";
  title->PlayInMobileMode();
  // The gate is still there because nothing has been found yet, so instance() can be used.
  TrackOnce::instance()->IntroDone();
  Lost();
  EXPECT_FALSE(mark->activeSelf());
  Found();
  EXPECT_FALSE(reticle->gameLock());
  EXPECT_TRUE(mark->activeSelf()) << "back to what the view and input mode ask for";
  Lost();
  EXPECT_TRUE(mark->activeSelf()) << "a later lost locks nothing";
}

}  // namespace
