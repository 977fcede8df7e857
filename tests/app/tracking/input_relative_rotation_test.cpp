/*
 * Turns a simulated cube frame by frame and checks the rotation deltas the component reports to
 * its listeners. The fixture puts the component on the hub's object and collects each report, and
 * the tests clear or count that list around single frames. Reports run from the found notification
 * to the lost one, so the order of adding the component, stepping the world and showing the cube
 * decides what is heard.
 */
#include "app/tracking/input_relative_rotation.h"

#include <gtest/gtest.h>

#include "tests/app/tracking/tracking_test_world.h"

namespace {

using engine::ArTrackableStatus;
using engine::Quaternion;
using engine::Vector3;

class InputRelativeRotationTest : public tracking_test::TrackingWorld {
 protected:
  void SetUp() override {
    hub = StartTracking();
    rotation = hub->gameObject()->AddComponent<InputRelativeRotation>();
    rotation->OnRotationChange.Add(this, [this](Vector3 delta) { reports.push_back(delta); });
    // Gives the component its first frame while the cube is still unseen. A cube already tracked
    // at that point would stay unreported until it was lost and found again, as the last test
    // shows.
    world.Step();
  }
  void Turn(const Vector3& euler) {
    yaw = Quaternion::Euler(euler) * yaw;
    tracker().SetPose("Alpha", {0, 0, 35}, yaw);
    world.Step();
  }

  FlennMultiTarget* hub = nullptr;
  InputRelativeRotation* rotation = nullptr;
  std::vector<Vector3> reports;
  // The cube's whole orientation, about all axes. SetPose takes an absolute pose, so Turn adds
  // each turn to what came before.
  Quaternion yaw = Quaternion::identity();
};

TEST_F(InputRelativeRotationTest, MakesItsTrackersAndReportsOnlyBetweenFoundAndLost) {
  ASSERT_NE(rotation->imageTargetTransform.get(), nullptr);
  EXPECT_EQ(rotation->imageTargetTransform->parent(), hub->transform());
  EXPECT_EQ(rotation->headTransform->gameObject()->name(), InputRelativeRotation::kWorldRootName);
  EXPECT_EQ(rotation->headTransform->parent(), nullptr);
  EXPECT_EQ(rotation->headTransform->position(), Vector3(0, 0, -35)) << "where the camera is";
  EXPECT_EQ(rotation->rotationTracker->parent(), rotation->headTransform.get());

  world.RunFrames(3);
  EXPECT_TRUE(reports.empty());
  See("Alpha", ArTrackableStatus::Tracked);
  world.RunFrames(3);
  // Four reports: one from the frame inside See, which already counts as found, and three from
  // RunFrames.
  EXPECT_EQ(reports, std::vector<Vector3>(4, Vector3::zero())) << "a still cube: zero every frame";
  See("Alpha", ArTrackableStatus::NoPose);
  const size_t lost = reports.size();
  world.RunFrames(3);
  EXPECT_EQ(reports.size(), lost);
}

TEST_F(InputRelativeRotationTest, TurnsAboutTheVerticalReadSignedOthersReadOnTheFullCircle) {
  See("Alpha", ArTrackableStatus::Tracked);
  struct Case {
    Vector3 turn;
    Vector3 expected;
  };
  const Case cases[] = {
      {{0, 10, 0}, {0, 10, 0}},
      {{0, -10, 0}, {0, -10, 0}},
      {{0, 0.3f, 0}, {0, 0, 0}},  // below half a degree
      // The cube's tracker faces the viewer, so tilts and rolls read mirrored, and unwrapped.
      {{0, 0, 5}, {0, 0, 355}},
      {{0, 0, -5}, {0, 0, 5}},
      {{5, 0, 0}, {355, 0, 0}},
      {{-5, 0, 0}, {5, 0, 0}},
  };
  for (const Case& c : cases) {
    // Leaves just this turn's report in the list. The orientation carries over between cases but
    // the reports do not add up: after 10 and then -10 degrees the cube is back where it began,
    // yet the second report reads -10, not 0.
    reports.clear();
    Turn(c.turn);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].x, c.expected.x, 0.01f) << c.turn.x << "," << c.turn.y << "," << c.turn.z;
    EXPECT_NEAR(reports[0].y, c.expected.y, 0.01f) << c.turn.x << "," << c.turn.y << "," << c.turn.z;
    EXPECT_NEAR(reports[0].z, c.expected.z, 0.01f) << c.turn.x << "," << c.turn.y << "," << c.turn.z;
  }
}

TEST_F(InputRelativeRotationTest, ACubeTrackedBeforeTheFirstFrameWaitsForTheNextFound) {
  rotation->OnRotationChange.Clear();
  // The fixture's component has already had its first frame, so it is replaced by one added after
  // the cube is tracked.
  world.DestroyImmediate(rotation);
  See("Alpha", ArTrackableStatus::Tracked);
  auto* late = hub->gameObject()->AddComponent<InputRelativeRotation>();
  int count = 0;
  late->OnRotationChange.Add(this, [&count](Vector3) { ++count; });
  world.RunFrames(3);
  EXPECT_EQ(count, 0);
  See("Alpha", ArTrackableStatus::NoPose);
  See("Alpha", ArTrackableStatus::Tracked);
  // The frame that brings the found notification already reports once.
  EXPECT_EQ(count, 1);
}

}  // namespace
