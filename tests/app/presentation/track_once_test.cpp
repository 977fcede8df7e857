#include "app/presentation/track_once.h"

#include <gtest/gtest.h>

#include "tests/app/presentation/story_start_world.h"

namespace {

class TrackOnceTest : public story_start_test::StoryStartWorld {
 protected:
  // The gate with its hint child, as a start page refers to it.
  void MakeGate(bool withTitle) {
    if (withTitle) ActivateIntro();
    gate = world.CreateGameObject("TrackOnce");
    hint = world.CreateGameObject("Hint");
    hint->transform()->SetParent(gate->transform());
    gate->AddComponent<TrackOnce>();
    world.Step();
  }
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
  EXPECT_TRUE(gate);
  Found();
  EXPECT_FALSE(gate);
}

TEST_F(TrackOnceTest, TrackedWhenTheTitleEndsRemovesItselfAtOnce) {
  MakeGate(true);
  Found();
  title->PlayInMobileMode();
  EXPECT_FALSE(gate);
}

TEST_F(TrackOnceTest, OnlyTheFirstGateLivesAndALaterLostNeverShowsTheHintAgain) {
  MakeGate(false);
  engine::Ref<engine::GameObject> second = world.CreateGameObject("Second");
  second->AddComponent<TrackOnce>();
  EXPECT_FALSE(second);
  hint->SetActive(false);
  engine::Ref<engine::GameObject> hintRef = hint;
  Found();
  Lost();
  EXPECT_FALSE(hintRef) << "the hint went with the gate";
}

}  // namespace
