#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A silent mono clip of `seconds` at 1 kHz (lengths land on whole samples).
std::shared_ptr<AudioClip> Clip(float seconds) {
  return std::make_shared<AudioClip>(1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f));
}

struct AudioWorld {
  World world;
  GameObject* go = world.CreateGameObject("Speaker");
  AudioSource* source = go->AddComponent<AudioSource>();
};

TEST(AudioSource, TimeFollowsFrameTimeAndReadsTheSameAllFrame) {
  AudioWorld w;
  w.source->clip = Clip(1.0f);
  w.source->Play();
  EXPECT_FLOAT_EQ(w.source->time(), 0.0f);
  w.world.Step();
  EXPECT_NEAR(w.source->time(), kFrame, 1e-6);
  EXPECT_NEAR(w.source->time(), kFrame, 1e-6);  // a second read in the same frame adds nothing
  w.world.RunFrames(11);
  EXPECT_NEAR(w.source->time(), 12 * kFrame, 1e-5);

  // Pitch scales the rate; 0 freezes.
  w.source->pitch = 2.0f;
  w.world.Step();
  EXPECT_NEAR(w.source->time(), 14 * kFrame, 1e-5);
  w.source->pitch = 0.0f;
  w.world.Step();
  EXPECT_NEAR(w.source->time(), 14 * kFrame, 1e-5);
}

TEST(AudioSource, StopsAtTheClipEndOrWrapsWhenLooping) {
  AudioWorld w;
  w.source->clip = Clip(0.5f);  // 30 frames of 1/60 s
  w.source->Play();
  w.world.RunFrames(29);
  EXPECT_TRUE(w.source->isPlaying());
  w.world.Step();
  EXPECT_FALSE(w.source->isPlaying());
  EXPECT_FLOAT_EQ(w.source->time(), 0.0f);

  w.source->loop = true;
  w.source->Play();
  w.world.RunFrames(45);
  EXPECT_TRUE(w.source->isPlaying());
  EXPECT_NEAR(w.source->time(), 45 * kFrame - 0.5f, 1e-5);
}

TEST(AudioSource, OneShotsPlayBesideTheClipAndEndOnTheirOwn) {
  AudioWorld w;
  w.source->PlayOneShot(Clip(0.25f), 0.8f);  // 15 frames
  w.world.Step();
  w.source->PlayOneShot(Clip(0.5f), 0.5f);
  EXPECT_TRUE(w.source->isPlaying());
  EXPECT_FALSE(w.source->clipPlaying());
  ASSERT_EQ(w.source->oneShots().size(), 2u);
  EXPECT_FLOAT_EQ(w.source->oneShots()[0].volumeScale, 0.8f);

  w.world.RunFrames(14);
  EXPECT_EQ(w.source->oneShots().size(), 1u);  // the first ended after its 0.25 s
  EXPECT_FLOAT_EQ(w.source->time(), 0.0f);     // the main clip's time is not touched
  w.world.RunFrames(16);
  EXPECT_FALSE(w.source->isPlaying());
  EXPECT_TRUE(w.source->oneShots().empty());

  LogCapture log;
  w.source->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot ignored on Speaker (AudioSource): no clip given"));
}

TEST(AudioSource, PauseHoldsStopRewindsAndDisablingStops) {
  AudioWorld w;
  w.source->clip = Clip(1.0f);
  w.source->Play();
  w.world.RunFrames(6);
  w.source->Pause();
  EXPECT_FALSE(w.source->isPlaying());
  w.world.RunFrames(30);
  EXPECT_NEAR(w.source->time(), 6 * kFrame, 1e-5);
  w.source->UnPause();
  w.world.RunFrames(6);
  EXPECT_NEAR(w.source->time(), 12 * kFrame, 1e-5);

  // Play while playing restarts; the app pause holds time like Pause.
  w.source->Play();
  EXPECT_FLOAT_EQ(w.source->time(), 0.0f);
  w.world.SetPaused(true);
  w.world.RunFrames(10);
  w.world.SetPaused(false);
  w.world.RunFrames(3);
  // The pause and the resume arrive at step 2: the frame that delivers the pause still counts,
  // the one that delivers the resume passed while paused.
  EXPECT_NEAR(w.source->time(), 3 * kFrame, 1e-5);

  w.source->Stop();
  EXPECT_FLOAT_EQ(w.source->time(), 0.0f);

  w.source->Play();
  w.source->PlayOneShot(Clip(1.0f));
  w.source->SetEnabled(false);
  EXPECT_FALSE(w.source->isPlaying());
  EXPECT_TRUE(w.source->oneShots().empty());
  LogCapture log;
  w.source->Play();
  EXPECT_FALSE(w.source->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Play ignored on Speaker (AudioSource): the source is disabled or its object is inactive"));
}

TEST(AudioSource, SetTimeBeforePlayStartsThereAndWrapsIntoTheClip) {
  AudioWorld w;
  w.source->clip = Clip(2.0f);
  w.source->SetTime(3.5f);  // a position taken from a longer track
  EXPECT_FLOAT_EQ(w.source->time(), 1.5f);
  w.source->Play();
  w.world.Step();
  EXPECT_NEAR(w.source->time(), 1.5f + kFrame, 1e-5);

  LogCapture log;
  w.source->SetTime(-1.0f);
  EXPECT_NEAR(w.source->time(), 1.5f + kFrame, 1e-5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource time -1 refused on Speaker (AudioSource): a time "
                                              "must be a finite number of seconds, 0 or more"));

  // Swapping the clip under a playing source ends that playback.
  w.source->clip = Clip(2.0f);
  EXPECT_FALSE(w.source->isPlaying());
  EXPECT_FLOAT_EQ(w.source->time(), 0.0f);
}

TEST(AudioSource, PlayOnAwakeStartsWhenEnabledWithAClip) {
  World world;
  GameObject* go = world.CreateGameObject("Ambience");
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->clip = Clip(1.0f);
  EXPECT_FALSE(source->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(source->isPlaying());

  auto* silent = go->AddComponent<AudioSource>();  // no clip: stays quiet, no log line
  LogCapture log;
  silent->Play();
  EXPECT_FALSE(silent->isPlaying());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace engine
