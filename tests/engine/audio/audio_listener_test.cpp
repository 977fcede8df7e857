/*
 * Runs one source and one listener through simulated frames to check that pausing the listener
 * freezes playback time, that disabling it leaves the world with no active listener, and that a
 * volume above 1 is capped at 1.
 */
#include "engine/audio/audio_listener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(AudioListener, PauseHoldsEverySourceOfItsWorldUntilLifted) {
  World world;
  auto* listener = world.CreateGameObject("Ears")->AddComponent<AudioListener>();
  auto* source = world.CreateGameObject("Speaker")->AddComponent<AudioSource>();
  source->clip = std::make_shared<AudioClip>(1, 1000, std::vector<float>(1000, 0.0f));
  source->Play();
  EXPECT_EQ(AudioListener::ActiveIn(world), listener);

  world.RunFrames(3);
  listener->SetPause(true);
  world.RunFrames(20);
  // Three frames played before the pause, so time stays at 3/60 = 0.05 s through the 20 held
  // frames.
  EXPECT_NEAR(source->time(), 3 * kFrame, 1e-5);
  // Disabling a pausing listener lifts its pause; the frames it held stay unplayed.
  listener->SetEnabled(false);
  EXPECT_EQ(AudioListener::ActiveIn(world), nullptr);
  world.RunFrames(2);
  EXPECT_NEAR(source->time(), 5 * kFrame, 1e-5);

  listener->SetEnabled(true);
  listener->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(listener->volume(), 1.0f);
}

}  // namespace
}  // namespace engine
