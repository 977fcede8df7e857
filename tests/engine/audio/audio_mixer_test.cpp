/*
 * Builds a world with sources in different states, runs it for a few frames and checks the
 * snapshot that the mix collector takes of it. Voices come out in the order the sources were
 * created, a source's main clip before its one-shot. Pausing the listener empties the voice list.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

// Mono at 1000 samples a second, so Clip(4.0f) holds 4000 zero samples.
std::shared_ptr<AudioClip> Clip(float seconds) {
  return std::make_shared<AudioClip>(1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f));
}

TEST(CollectAudioMix, ListsAudibleVoicesWithGainsAndLeavesOutSilentSources) {
  World world;
  auto* listener = world.CreateGameObject("Ears")->AddComponent<AudioListener>();
  listener->SetVolume(0.5f);
  GameObject* musicObject = world.CreateGameObject("Music");
  musicObject->transform()->SetLocalPosition({1, 2, 3});
  auto* music = musicObject->AddComponent<AudioSource>();
  music->clip = Clip(4.0f);
  music->volume = 0.8f;
  music->loop = true;
  music->priority = 1;
  music->Play();
  music->PlayOneShot(Clip(1.0f), 0.5f);
  auto* muted = world.CreateGameObject("Muted")->AddComponent<AudioSource>();
  muted->mute = true;
  muted->clip = Clip(1.0f);
  muted->Play();
  auto* paused = world.CreateGameObject("Paused")->AddComponent<AudioSource>();
  paused->clip = Clip(1.0f);
  paused->Play();
  paused->Pause();
  world.CreateGameObject("Idle")->AddComponent<AudioSource>();
  world.RunFrames(6);

  AudioMix mix = CollectAudioMix(world);
  EXPECT_FLOAT_EQ(mix.listenerVolume, 0.5f);
  // The music clip, its one-shot and the muted clip; the paused and idle sources give no voice.
  ASSERT_EQ(mix.voices.size(), 3u);
  EXPECT_EQ(mix.voices[0].source.get(), music);
  EXPECT_EQ(mix.voices[0].clip, music->clip);
  // Six frames of 1/60 s.
  EXPECT_NEAR(mix.voices[0].time, 0.1, 1e-5);
  // Listener 0.5 times source 0.8.
  EXPECT_FLOAT_EQ(mix.voices[0].gain, 0.4f);
  EXPECT_TRUE(mix.voices[0].loop);
  EXPECT_EQ(mix.voices[0].priority, 1);
  EXPECT_EQ(mix.voices[0].position, Vector3(1, 2, 3));
  EXPECT_TRUE(mix.voices[1].oneShot);
  EXPECT_FALSE(mix.voices[1].loop);
  // The one-shot's own scale is multiplied in too: 0.5 * 0.8 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(mix.voices[1].gain, 0.2f);
  EXPECT_EQ(mix.voices[2].source.get(), muted);
  // Muting keeps the voice in the list at gain 0.
  EXPECT_FLOAT_EQ(mix.voices[2].gain, 0.0f);

  listener->SetPause(true);
  mix = CollectAudioMix(world);
  EXPECT_TRUE(mix.paused);
  EXPECT_TRUE(mix.voices.empty());
}

}  // namespace
}  // namespace engine
