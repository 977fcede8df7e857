#include "app/startup/quick_start_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sprite_renderer.h"
#include "tests/app/presentation/story_start_world.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Counts the lifecycle calls of a part of the game.
class LifecycleProbe : public engine::Behaviour {
  ENGINE_COMPONENT(LifecycleProbe, engine::Behaviour)

 public:
  int awakes = 0, starts = 0;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
};

class QuickStartManagerTest : public story_start_test::StoryStartWorld {
 protected:
  QuickStartManagerTest() {
    prefs().SetString("CubePagePop", "done");  // no need-a-cube page to wait for
    StartSdk();
    ActivateIntro();
    // The manager comes before the game, as in a scene: its first frame runs first.
    manager = world.CreateGameObject("QuickStart")->AddComponent<QuickStartManager>();
    gameRoot = world.CreateGameObject("MyGameRoot");
    gameRoot->transform()->SetLocalPosition(Vector3(3, 4, 5));
    gameRoot->transform()->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    gameRoot->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
    probe = world.CreateGameObject("Part")->AddComponent<LifecycleProbe>();
    probe->transform()->SetParent(gameRoot->transform(), false);
    manager->MyGameRoot = gameRoot;
  }

  QuickStartManager* manager = nullptr;
  engine::GameObject* gameRoot = nullptr;
  LifecycleProbe* probe = nullptr;
};

// The game is created with the scene but starts only once the intro is over, on the cube at the
// size it was made for, whatever the scaler root's scale.
TEST_F(QuickStartManagerTest, HoldsTheGameUntilTheIntroEndsThenStartsItOnTheScalerRoot) {
  engine::Transform* scaler = hub->FlennMultiTargetScalerRoot.get();
  scaler->SetLocalScale(Vector3(2, 2, 2));
  hub->transform()->SetPosition(Vector3(1, 1, 1));

  world.Step();
  EXPECT_FALSE(gameRoot->activeSelf());
  EXPECT_EQ(gameRoot->transform()->parent(), manager->transform());
  ASSERT_TRUE(WaitForTitle());
  EXPECT_EQ(probe->awakes, 1);
  EXPECT_EQ(probe->starts, 0) << "a held part has no first frame";

  title->PlayInMobileMode();
  ASSERT_EQ(introDone, 1);
  EXPECT_TRUE(gameRoot->activeSelf());
  EXPECT_EQ(gameRoot->transform()->parent(), scaler);
  EXPECT_EQ(gameRoot->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(gameRoot->transform()->localRotation(), Quaternion::identity());
  EXPECT_EQ(gameRoot->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
  world.Step();
  EXPECT_EQ(probe->starts, 1);
}

// The game joins the hub at the intro's end in whatever state the cube is in then: hidden if the
// cube was found during the title and lost since, as it stays as laid out before any sighting.
TEST_F(QuickStartManagerTest, TheGameJoinsTheHubInTheCubesCurrentState) {
  hub->trackingHandleType = HandleType::HideChild;
  auto* picture = probe->gameObject()->AddComponent<engine::SpriteRenderer>();
  struct Case {
    const char* what;
    std::vector<bool> sightings;  // found (true) or lost (false), in order, before the intro ends
    bool shown;
  };
  const Case cases[] = {
      {"never seen", {}, true},
      {"found, then lost", {true, false}, false},
      {"found and still tracked", {true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture->SetEnabled(true);
    gameRoot->transform()->SetParent(manager->transform());  // held, away from the hub
    for (bool found : c.sightings) found ? Found() : Lost();
    ASSERT_TRUE(picture->enabled());
    manager->OnIntroDone();
    EXPECT_EQ(picture->enabled(), c.shown);
    if (!c.sightings.empty() && c.sightings.back()) Lost();
  }
}

}  // namespace
