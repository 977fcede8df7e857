#include "app/tracking/input_velocity.h"

#include <gtest/gtest.h>

#include "tests/app/tracking/tracking_test_world.h"

namespace {

using engine::ArTrackableStatus;
using engine::Vector3;

// The hub carries the flick detector; the cube is moved by scripted poses of the trackable
// "Alpha" (35 units ahead of the camera is the origin).
class InputVelocityTest : public tracking_test::TrackingWorld {
 protected:
  void SetUp() override {
    hub = StartTracking();
    velocity = hub->gameObject()->AddComponent<InputVelocity>();
    velocity->imageTarget = hub;
    velocity->OnVelocityReached.Add(this, [this](Vector3 direction, float speed) {
      flicks.push_back({world.frameCount(), direction, speed});
    });
    Place(0);
    See("Alpha", ArTrackableStatus::Tracked);
    world.RunFrames(5);  // at rest: nothing to report
  }
  void Place(float x) { tracker().SetPose("Alpha", {x, 0, 35}, engine::Quaternion::identity()); }
  // One frame per step, the cube moved by each step along x.
  void Move(std::initializer_list<float> steps) {
    for (float step : steps) {
      x += step;
      Place(x);
      world.Step();
    }
  }

  struct Flick {
    int frame;
    Vector3 direction;
    float speed;
  };
  FlennMultiTarget* hub = nullptr;
  InputVelocity* velocity = nullptr;
  std::vector<Flick> flicks;
  float x = 0;
};

TEST_F(InputVelocityTest, ATrackedCubeFlicksFromScriptedPosesAndSamplingGoesOnAtOnce) {
  velocity->velocityThreshold = 0.5f;  // the window still holds still frames at first
  const int start = world.frameCount();
  Move({0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f});
  ASSERT_EQ(flicks.size(), 2u) << "the window empties after a flick and fills again";
  EXPECT_EQ(flicks[0].frame, start + 3);
  EXPECT_EQ(flicks[1].frame, start + 6);
  EXPECT_NEAR(flicks[0].speed, 0.6f, 1e-3f);
  EXPECT_NEAR(flicks[0].direction.x, 1.0f, 1e-5f);
  EXPECT_FALSE(velocity->currentlyCoolingDown);
}

TEST_F(InputVelocityTest, AfterALostCubeTheWindowRefillsBeforeAnyCheck) {
  struct Case {
    int sampleRate;
    std::vector<float> steps;  // the first in the frame of the lost notification
    int flickFrame;            // counted from that frame; -1 for none
    float speed;
    Vector3 direction;
  };
  const Case cases[] = {
      {3, {0.01f, 0.01f, 0.01f}, 2, 0.6f, {1, 0, 0}},
      {3, {0.01f, 0.01f}, -1, 0, {}},
      {5, {0.01f, 0.01f, 0.01f, 0.01f}, -1, 0, {}},
      {5, {0.01f, 0.01f, 0.01f, 0.01f, 0.01f}, 4, 0.6f, {1, 0, 0}},
      {3, {0.02f, 0.02f, 0.0f}, 2, 0.8f, {0, 0, 0}},  // a still last frame: no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.size());
    See("Alpha", ArTrackableStatus::Tracked);
    world.RunFrames(3);
    flicks.clear();
    velocity->sampleRate = c.sampleRate;
    engine::Transform* cube = TrackableTransform("Alpha");
    tracker().SetStatus("Alpha", ArTrackableStatus::NoPose);
    const int lost = world.frameCount() + 1;
    for (float step : c.steps) {
      cube->SetPosition(cube->position() + Vector3(step, 0, 0));  // a lost cube is moved by hand
      world.Step();
    }
    EXPECT_FALSE(hub->isTracking());
    if (c.flickFrame < 0) {
      EXPECT_TRUE(flicks.empty());
      continue;
    }
    ASSERT_EQ(flicks.size(), 1u);
    EXPECT_EQ(flicks[0].frame, lost + c.flickFrame);
    EXPECT_NEAR(flicks[0].speed, c.speed, 1e-3f);
    EXPECT_EQ(flicks[0].direction, c.direction);
    Place(cube->position().x);
  }
}

TEST_F(InputVelocityTest, ACooldownPausesSampling) {
  velocity->shouldCooldown = true;
  velocity->cooldownDuration = 0.5f;
  velocity->velocityThreshold = 0.5f;
  Move({0.01f, 0.01f, 0.01f});
  ASSERT_EQ(flicks.size(), 1u);
  EXPECT_TRUE(velocity->currentlyCoolingDown);
  for (int i = 0; i < 20; ++i) Move({0.05f});
  EXPECT_EQ(flicks.size(), 1u);
  EXPECT_TRUE(velocity->previousDistances.empty());
  world.RunSeconds(0.5f);
  EXPECT_FALSE(velocity->currentlyCoolingDown);
  Move({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(flicks.size(), 1u) << "the measure restarts from where the cube stands";
}

}  // namespace
