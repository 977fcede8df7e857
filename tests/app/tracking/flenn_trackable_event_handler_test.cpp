/*
 * Sets scripted statuses on the simulated tracker and checks what the handlers and their shared
 * hub make of them: which statuses count as tracked, whether a cube seen early is picked up, and
 * how tracked time picks a winner. A status reaches a handler when the world steps, so the checks
 * come after at least one frame. Once a handler has gathered more than ten seconds, the
 * competition ends and the other two drop out.
 */
#include "app/tracking/flenn_trackable_event_handler.h"

#include <gtest/gtest.h>

#include "tests/app/tracking/tracking_test_world.h"

namespace {

using engine::ArTrackableStatus;

class FlennTrackableEventHandlerTest : public tracking_test::TrackingWorld {};

TEST_F(FlennTrackableEventHandlerTest, StatusesTwoToFourCountAsTracked) {
  FlennMultiTarget* hub = StartTracking();
  FlennTrackableEventHandler* handler = Handler("Alpha");
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(hub->flennTrackables().size(), 3u);
  EXPECT_EQ(hub->flennTrackables()[0].get(), handler);
  const std::pair<ArTrackableStatus, bool> cases[] = {
      {ArTrackableStatus::Limited, false},  {ArTrackableStatus::Detected, true},
      {ArTrackableStatus::NoPose, false},   {ArTrackableStatus::Tracked, true},
      {ArTrackableStatus::ExtendedTracked, true},
  };
  for (const auto& [status, tracked] : cases) {
    // Untracked and tracked cases alternate up to the last one, so a missed change shows as a
    // stale value. The last goes from tracked to tracked and must not drop out.
    See("Alpha", status);
    EXPECT_EQ(handler->isTracking, tracked) << static_cast<int>(status);
    EXPECT_EQ(hub->isTracking(), tracked) << static_cast<int>(status);
  }
}

TEST_F(FlennTrackableEventHandlerTest, ACubeAlreadyInViewWhenTheDatasetLoadsIsFound) {
  // The tracker may report a status before the handler's first frame subscribes to changes
  // (the cube held up while the camera starts): the handler must take the status it finds.
  FlennMultiTarget* hub = MakeHub();
  tracking_test::NotificationLog log(*hub);
  world.CreateGameObject("Generator")->AddComponent<FlennMultiTargetGenerator>();
  world.Step();
  platform->arTracker().Init();
  // The steps of StartTracking are written out here because the status has to be set between Init
  // and the frames that follow it.
  tracker().SetStatus("Alpha", ArTrackableStatus::Tracked);
  world.RunFrames(4);
  ASSERT_NE(Handler("Alpha"), nullptr);
  EXPECT_TRUE(Handler("Alpha")->isTracking);
  EXPECT_TRUE(hub->isTracking());
  EXPECT_EQ(log.events, std::vector<std::string>{"found"});
}

TEST_F(FlennTrackableEventHandlerTest, TrackedTimeAddsUpOverSightingsUntilTheLock) {
  FlennMultiTarget* hub = StartTracking();
  See("Alpha", ArTrackableStatus::Tracked);
  world.RunSeconds(6.0f);
  See("Alpha", ArTrackableStatus::NoPose);
  world.RunSeconds(3.0f);  // not counted while lost
  FlennTrackableEventHandler* alpha = Handler("Alpha");
  EXPECT_NEAR(alpha->timeCount, 6.0f, 0.05f);
  EXPECT_TRUE(alpha->isCompeating);
  ASSERT_NE(Handler("Beta"), nullptr);

  See("Alpha", ArTrackableStatus::Tracked);
  // 6.0 + 3.9 gives 9.9 s, just short, and the next 0.3 s gives 10.2. Had the three lost seconds
  // counted, the sum would be 12.9 here and Beta already gone.
  world.RunSeconds(3.9f);
  EXPECT_NE(Handler("Beta"), nullptr) << "not yet past 10 s";
  world.RunSeconds(0.3f);
  EXPECT_FALSE(alpha->isCompeating);
  for (const char* loser : {"Beta", "Gamma"}) {
    EXPECT_EQ(Handler(loser), nullptr) << loser;
    engine::Transform* t = TrackableTransform(loser);
    // Handler() also returns null for a trackable that is not listed, so this shows that the loser
    // is still listed and has lost just its handler.
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_FALSE(t->gameObject()->GetComponent<engine::ArTrackable>()->enabled()) << "the library stops tracking it";
  }
  ASSERT_EQ(hub->flennTrackables().size(), 3u);
  EXPECT_EQ(hub->flennTrackables()[0].get(), alpha);

  // The winner stays, out of the competition: its time stops counting and it never locks again.
  const float locked = alpha->timeCount;
  world.RunSeconds(1.0f);
  EXPECT_EQ(alpha->timeCount, locked);
  EXPECT_TRUE(hub->isTracking());
}

}  // namespace
