/*
 * Drives the tracking hub with scripted statuses of the simulated trackables and checks what it
 * tells subscribers, which trackable it sits under and what it shows or hides. A test usually
 * calls StartTracking first, since the trackables and their handlers exist once the dataset is
 * loaded, then See, which sets one status and steps a frame so that the hub has reacted before the
 * checks run. Tracked, ExtendedTracked and Detected count as found, Limited and NoPose as lost.
 * Found and lost describe the cube as a whole, while the hub's parent follows individual reports.
 */
#include "app/tracking/flenn_multi_target.h"

#include <gtest/gtest.h>

#include "tests/app/tracking/tracking_test_world.h"

namespace {

using engine::ArTrackableStatus;
using tracking_test::NotificationLog;
using Strings = std::vector<std::string>;

class FlennMultiTargetTest : public tracking_test::TrackingWorld {};

TEST_F(FlennMultiTargetTest, CreationKeepsOneHubFindsItsRootAndDropsReferenceCubes) {
  // The tree is assembled as templates so that the hub's creation code runs at Instantiate, with
  // the reference cube already in place below it.
  engine::GameObject* placeholder = world.CreateTemplateObject(FlennMultiTarget::kReferenceCubeName);
  engine::GameObject* hubTemplate = world.CreateTemplateObject("Hub");
  placeholder->transform()->SetParent(hubTemplate->transform());
  hubTemplate->AddComponent<FlennMultiTarget>();
  // Stands outside the hub's tree, and the template leaves FlennMultiTargetScalerRoot unset, so
  // the hub can get it only by looking it up.
  engine::GameObject* scalerRoot = world.CreateGameObject(FlennMultiTarget::kScalerRootName);

  engine::GameObject* hubObject = world.Instantiate(*hubTemplate);
  FlennMultiTarget* hub = hubObject->GetComponent<FlennMultiTarget>();
  ASSERT_EQ(FlennMultiTarget::instance(), hub);
  EXPECT_EQ(hub->FlennMultiTargetScalerRoot.get(), scalerRoot->transform());
  EXPECT_TRUE(hubObject->dontDestroyOnLoad());
  EXPECT_EQ(hub->trackingHandleType, HandleType::DisableChild);
  EXPECT_FALSE(hub->isTracking());

  engine::GameObject* second = world.Instantiate(*hubTemplate);
  EXPECT_EQ(second, nullptr) << "a second hub goes with its whole object, at once";
  EXPECT_EQ(FlennMultiTarget::instance(), hub);

  // The reference cube is checked after a full frame, not straight after Instantiate; the same
  // goes for the camera's focus mode.
  world.Step();
  EXPECT_EQ(hubObject->transform()->Find(FlennMultiTarget::kReferenceCubeName), nullptr);
  EXPECT_EQ(platform->arTracker().cameraDevice().focusMode(), engine::ArFocusMode::ContinuousAuto);

  world.Destroy(hubObject);
  world.Step();
  EXPECT_EQ(FlennMultiTarget::instance(), nullptr) << "a destroyed hub is never reached again";
}

TEST_F(FlennMultiTargetTest, TwoTrackablesAtOnceAreOneCube) {
  FlennMultiTarget* hub = StartTracking();
  // The log writes "found?" or "lost?" when isTracking() disagrees with the event, so a plain
  // "found" also proves the flag was set before subscribers were called.
  NotificationLog log(*hub);
  See("Alpha", ArTrackableStatus::Tracked);
  EXPECT_EQ(hub->transform()->parent(), TrackableTransform("Alpha"));
  // Beta's report moves the hub though no event fires: the cube already counts as tracked through
  // Alpha.
  See("Beta", ArTrackableStatus::Detected);
  EXPECT_EQ(log.events, Strings{"found"}) << "found fires once";
  EXPECT_EQ(hub->transform()->parent(), TrackableTransform("Beta")) << "under the one found last";
  EXPECT_EQ(hub->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_EQ(hub->trackers().size(), 2u);

  // Beta is still tracked, so losing Alpha is not losing the cube; lost waits for Beta, the last
  // one, to go.
  See("Alpha", ArTrackableStatus::NoPose);
  EXPECT_EQ(log.events, Strings{"found"});
  EXPECT_TRUE(hub->isTracking());
  EXPECT_EQ(hub->transform()->parent(), TrackableTransform("Beta")) << "lost never moves the hub";
  See("Beta", ArTrackableStatus::Limited);
  EXPECT_EQ(log.events, (Strings{"found", "lost"}));
  EXPECT_FALSE(hub->isTracking());
}

TEST_F(FlennMultiTargetTest, ChangesBetweenTrackedStatusesAndRepeatedLostReports) {
  FlennMultiTarget* hub = StartTracking();
  NotificationLog log(*hub);
  // A trackable never found reports a lost status: lost fires, and again for the next one.
  See("Gamma", ArTrackableStatus::Limited);
  See("Gamma", ArTrackableStatus::NoPose);
  EXPECT_EQ(log.events, (Strings{"lost", "lost"}));
  EXPECT_FALSE(hub->isTracking());

  See("Alpha", ArTrackableStatus::Tracked);
  See("Beta", ArTrackableStatus::Tracked);
  // Both statuses count as tracked, so no event is raised, yet the hub leaves Beta, where the
  // previous report had put it.
  See("Alpha", ArTrackableStatus::ExtendedTracked);
  EXPECT_EQ(log.events, (Strings{"lost", "lost", "found"})) << "tracked to extended tracked tells nobody";
  EXPECT_EQ(hub->transform()->parent(), TrackableTransform("Alpha"))
      << "the report moves the hub back under the trackable that sent it";
}

TEST_F(FlennMultiTargetTest, WhatTheHubShowsAndHidesByHandleType) {
  struct Case {
    HandleType type;
    bool childrenActiveWhenLost, renderersWhenLost, collidersWhenLost;
  };
  // DisableChild switches the scaled root's active flag and leaves the component flags alone,
  // which is why renderer and collider stay true in its row.
  const Case cases[] = {
      {HandleType::DoNothing, true, true, true},
      {HandleType::HideChild, true, false, false},
      {HandleType::HideMeshOnly, true, false, true},
      {HandleType::DisableChild, false, true, true},
  };
  FlennMultiTarget* hub = StartTracking();
  engine::GameObject* content = hub->transform()->Find("FlennMultiTargetScalerRoot/Content")->gameObject();
  engine::GameObject* root = hub->FlennMultiTargetScalerRoot->gameObject();
  auto* renderer = content->GetComponent<engine::MeshRenderer>();
  auto* collider = content->GetComponent<engine::BoxCollider>();
  // Extra hangs directly under the hub, outside the scaled root, so it shows that collider
  // switching covers the hub's whole tree.
  auto* extraCollider = hub->transform()->Find("Extra")->gameObject()->GetComponent<engine::BoxCollider>();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    hub->trackingHandleType = c.type;
    // A case ends with the cube lost, so its leftovers are undone here. HideChild, for example,
    // leaves the colliders disabled, and the next type, HideMeshOnly, is expected to have them
    // enabled.
    root->SetActive(true);
    for (engine::Collider* each : std::initializer_list<engine::Collider*>{collider, extraCollider}) each->SetEnabled(true);
    renderer->SetEnabled(true);
    // The second round proves that found restores what the first lost switched off.
    for (int round = 0; round < 2; ++round) {
      See("Alpha", ArTrackableStatus::Tracked);
      EXPECT_TRUE(root->activeSelf() && renderer->enabled() && collider->enabled() && extraCollider->enabled());
      See("Alpha", ArTrackableStatus::NoPose);
      EXPECT_EQ(root->activeSelf(), c.childrenActiveWhenLost);
      EXPECT_EQ(renderer->enabled(), c.renderersWhenLost);
      EXPECT_EQ(collider->enabled(), c.collidersWhenLost);
      EXPECT_EQ(extraCollider->enabled(), c.collidersWhenLost);
    }
  }
}

TEST_F(FlennMultiTargetTest, DisableSelectedSwitchesOnlyTheChosenObjects) {
  FlennMultiTarget* hub = StartTracking(HandleType::DisableSelected);
  // Lives outside the hub's tree: the list alone decides what is switched, and the scaled root
  // stays active.
  engine::GameObject* chosen = world.CreateGameObject("Chosen");
  hub->selectToDisable = {chosen};
  See("Alpha", ArTrackableStatus::Tracked);
  See("Alpha", ArTrackableStatus::NoPose);
  EXPECT_FALSE(chosen->activeSelf());
  EXPECT_TRUE(hub->FlennMultiTargetScalerRoot->gameObject()->activeSelf());
  See("Alpha", ArTrackableStatus::Detected);
  EXPECT_TRUE(chosen->activeSelf());
}

TEST_F(FlennMultiTargetTest, ASubscriberLeavingDuringARaiseIsCalledThisTimeOnly) {
  FlennMultiTarget* hub = StartTracking();
  struct Once : engine::Behaviour {
    ENGINE_COMPONENT(Once, engine::Behaviour)
   public:
    int calls = 0;
    bool sawTracking = false;
    void OnFound() {
      ++calls;
      sawTracking = FlennMultiTarget::instance()->isTracking();
      FlennMultiTarget::instance()->OnTrackingFound.Remove(this, &Once::OnFound);
    }
  };
  auto* once = world.CreateGameObject("Once")->AddComponent<Once>();
  NotificationLog log(*hub);
  hub->OnTrackingFound.Add(once, &Once::OnFound);
  // The first found removes the subscription from inside its own call, so the second reaches the
  // log but not Once: one call against four logged events.
  for (int i = 0; i < 2; ++i) {
    See("Alpha", ArTrackableStatus::Tracked);
    See("Alpha", ArTrackableStatus::NoPose);
  }
  EXPECT_EQ(once->calls, 1);
  EXPECT_TRUE(once->sawTracking);
  EXPECT_EQ(log.events, (Strings{"found", "lost", "found", "lost"}));
}

TEST_F(FlennMultiTargetTest, TheLockTakesTheLosersOutOfTrackersAndTheHubToTheWinner) {
  FlennMultiTarget* hub = StartTracking();
  NotificationLog log(*hub);
  See("Alpha", ArTrackableStatus::Tracked);
  // Stops just short of the ten seconds: 9.9 s here and 0.2 s below take Alpha past the limit,
  // while Beta has been tracked for only about 0.2 s.
  world.RunSeconds(9.9f);
  See("Beta", ArTrackableStatus::Tracked);  // the hub goes under Beta, Alpha still tracked
  world.RunSeconds(0.2f);                    // Alpha passes 10 s: Beta and Gamma die

  EXPECT_EQ(Handler("Beta"), nullptr);
  EXPECT_EQ(Handler("Gamma"), nullptr);
  // The hub was under Beta when the lock fell, so it has to be moved to Alpha or it would go down
  // with Beta's object.
  EXPECT_EQ(hub->transform()->parent(), TrackableTransform("Alpha"));
  EXPECT_TRUE(hub->gameObject()->activeInHierarchy()) << "the content lives on under the winner";
  EXPECT_TRUE(hub->FlennMultiTargetScalerRoot->gameObject()->activeInHierarchy());
  ASSERT_EQ(hub->trackers().size(), 1u);
  EXPECT_EQ(hub->trackers()[0].get(), Handler("Alpha"));

  // Lost fires when no tracker is left. Had Beta stayed in trackers after its removal, this report
  // would not have been the last one and the event would be missing.
  See("Alpha", ArTrackableStatus::NoPose);
  EXPECT_EQ(log.events, (Strings{"found", "lost"})) << "the cube can be lost again";
  See("Alpha", ArTrackableStatus::Tracked);
  EXPECT_EQ(log.events, (Strings{"found", "lost", "found"}));
}

// Content that joins the hub while the cube is lost (a story restarted under the scaled root, a
// frame a cube display loads later, a child of the hub itself) is hidden as the rest is, by the
// frame's drawing; before any notification and while tracked it joins as laid out.
TEST_F(FlennMultiTargetTest, ContentJoiningWhileLostIsHiddenBeforeItIsDrawn) {
  struct Case {
    HandleType type;
    bool activeWhenLost, rendererWhenLost, colliderWhenLost;
  };
  const Case cases[] = {
      {HandleType::HideChild, true, false, false},
      {HandleType::HideMeshOnly, true, false, true},
      {HandleType::DisableChild, false, true, true},
      {HandleType::DoNothing, true, true, true},
  };
  FlennMultiTarget* hub = StartTracking();
  engine::GameObject* late = world.CreateTemplateObject("Late");
  late->AddComponent<engine::MeshRenderer>();
  late->AddComponent<engine::BoxCollider>();
  // What the frame's drawing sees of the newest copy.
  engine::Ref<engine::GameObject> copy;
  struct Drawn {
    bool active = false, renderer = false, collider = false;
  } drawn;
  // Reads the flags during the Render phase, so hiding that came after drawing would show up as a
  // failure. The null check covers frames run before the first copy exists.
  world.AddFrameHook(engine::FramePhase::Render, [&] {
    if (engine::GameObject* go = copy.get()) {
      drawn.active = go->activeSelf();
      drawn.renderer = go->GetComponent<engine::MeshRenderer>()->enabled();
      drawn.collider = go->GetComponent<engine::BoxCollider>()->enabled();
    }
  });
  auto join = [&](engine::Transform* parent) {
    // The copy is made between frames and the step that follows is its first, so drawn holds what
    // its first drawing saw.
    copy = world.Instantiate(*late, parent);
    world.Step();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // No reset is needed between cases: the previous one ended with the cube found and everything
    // shown.
    hub->trackingHandleType = c.type;
    See("Alpha", ArTrackableStatus::Tracked);
    join(hub->FlennMultiTargetScalerRoot.get());
    EXPECT_TRUE(drawn.active && drawn.renderer && drawn.collider) << "tracked: as laid out";
    See("Alpha", ArTrackableStatus::NoPose);
    // Under the scaled root (what DisableChild switches is the root itself), then a hub's child.
    join(hub->FlennMultiTargetScalerRoot.get());
    EXPECT_EQ(drawn.renderer, c.rendererWhenLost);
    EXPECT_EQ(drawn.collider, c.colliderWhenLost);
    // As a direct child of the hub, the copy itself is what DisableChild deactivates, so here its
    // own active flag is checked too.
    join(hub->transform());
    EXPECT_EQ(drawn.active, c.activeWhenLost);
    EXPECT_EQ(drawn.renderer, c.rendererWhenLost);
    EXPECT_EQ(drawn.collider, c.colliderWhenLost);
    // The newest copy is still the hub's child, so drawn now tells whether found shows content
    // that joined while the cube was lost.
    See("Alpha", ArTrackableStatus::Tracked);
    EXPECT_TRUE(drawn.active && drawn.renderer && drawn.collider) << "found again: shown";
  }
}

}  // namespace
