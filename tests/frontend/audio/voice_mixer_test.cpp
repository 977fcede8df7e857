#include "frontend/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"

namespace frontend {
namespace {

constexpr float kPi = 3.14159265f;

std::shared_ptr<engine::AudioClip> Sine(float hz, float amplitude, float seconds, int rate = 48000, int channels = 1) {
  std::vector<float> s(static_cast<size_t>(seconds * rate) * channels);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = amplitude * std::sin(2 * kPi * hz * static_cast<float>(i / channels) / static_cast<float>(rate));
  return std::make_shared<engine::AudioClip>(channels, rate, std::move(s));
}

// The left channel's RMS over `frames` frames mixed now.
float Rms(VoiceMixer& mixer, int frames, float* peakStep = nullptr) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  mixer.Mix(out.data(), frames);
  double sum = 0;
  float step = 0;
  for (int i = 0; i < frames; ++i) {
    sum += double(out[i * 2]) * out[i * 2];
    if (i > 0) step = std::max(step, std::abs(out[i * 2] - out[(i - 1) * 2]));
  }
  if (peakStep) *peakStep = step;
  return static_cast<float>(std::sqrt(sum / frames));
}

struct Scene {
  Scene() { platform->Attach(world); }
  engine::AudioSource* Source(std::shared_ptr<engine::AudioClip> clip, float volume) {
    auto* s = world.CreateGameObject("Source")->AddComponent<engine::AudioSource>();
    s->clip = std::move(clip);
    s->volume = volume;
    s->loop = true;
    s->Play();
    return s;
  }
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  VoiceMixer mixer;
};

TEST(VoiceMixerTest, PlayingClipsSoundAtTheirVolumeAndMix) {
  struct Case {
    std::vector<std::pair<float, float>> sources;  // amplitude, volume
    float expectedRms;
  } cases[] = {
      {{{0.8f, 0.5f}}, 0.4f / std::sqrt(2.0f)},
      {{{0.8f, 1.0f}}, 0.8f / std::sqrt(2.0f)},
      {{{0.3f, 1.0f}, {0.3f, 1.0f}}, 0.3f},  // two tones of different pitch: powers add
  };
  for (const Case& c : cases) {
    Scene s;
    float hz = 440;
    for (auto [amplitude, volume] : c.sources) s.Source(Sine(hz, amplitude, 2), volume), hz *= 1.5f;
    s.world.Step();
    s.mixer.Update(engine::CollectAudioMix(s.world), false);
    Rms(s.mixer, 4800);  // past the start ramp
    EXPECT_NEAR(Rms(s.mixer, 48000), c.expectedRms, c.expectedRms * 0.01f);
  }
}

TEST(VoiceMixerTest, StartsAndStopsWithoutClicksAndPausedAppIsSilent) {
  Scene s;
  // A full-scale square wave would jump by 2 between samples; the ramps keep every step small.
  std::vector<float> dc(48000, 0.9f);
  engine::AudioSource* source = s.Source(std::make_shared<engine::AudioClip>(1, 48000, std::move(dc)), 1);
  s.world.Step();
  s.mixer.Update(engine::CollectAudioMix(s.world), false);
  float step = 0;
  Rms(s.mixer, 480, &step);
  EXPECT_LT(step, 0.01f) << "a ramp, not a jump";
  s.world.SetPaused(true);
  s.world.Step();
  s.mixer.Update(engine::CollectAudioMix(s.world), s.world.paused());
  Rms(s.mixer, 480, &step);
  EXPECT_LT(step, 0.01f);
  EXPECT_EQ(Rms(s.mixer, 4800), 0.0f) << "a paused app is silent";
  s.world.SetPaused(false);
  s.world.Step();
  s.mixer.Update(engine::CollectAudioMix(s.world), s.world.paused());
  Rms(s.mixer, 480);
  EXPECT_NEAR(Rms(s.mixer, 4800), 0.9f, 0.01f) << "and sounds again when it comes back";
  source->Pause();
  s.world.Step();
  s.mixer.Update(engine::CollectAudioMix(s.world), false);
  Rms(s.mixer, 480);
  EXPECT_EQ(Rms(s.mixer, 480), 0.0f) << "a paused source";
  s.mixer.Update(engine::CollectAudioMix(s.world), false);
  EXPECT_EQ(s.mixer.voiceCount(), 0u);
}

TEST(VoiceMixerTest, FollowsPitchRateAndTheEnginesPosition) {
  Scene s;
  // A 24 kHz clip whose samples are their own time in seconds: at pitch 2 the mixer walks one clip
  // frame per 48 kHz output frame.
  std::vector<float> ramp(24000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 24000.0f;
  engine::AudioSource* source = s.Source(std::make_shared<engine::AudioClip>(1, 24000, std::move(ramp)), 1);
  source->loop = false;
  source->pitch = 2;
  s.world.Step();
  s.mixer.Update(engine::CollectAudioMix(s.world), false);
  double start = source->time();
  std::vector<float> out(2 * 2400);
  s.mixer.Mix(out.data(), 2400);
  EXPECT_NEAR(out[2 * 2399], start + 2399.0 / 24000.0, 1e-3);
  // The engine jumps (a seek): the mixer follows, past the drift it tolerates.
  source->SetTime(0.5f);
  s.world.Step();
  s.mixer.Update(engine::CollectAudioMix(s.world), false);
  s.mixer.Mix(out.data(), 1);
  EXPECT_NEAR(out[0], source->time(), 1e-3);
  // Engine and mixer reach the end together: then silence, and the voice is gone.
  for (int frame = 0; frame < 20; ++frame) {
    s.world.Step();
    s.mixer.Update(engine::CollectAudioMix(s.world), false);
    s.mixer.Mix(out.data(), 800);
  }
  EXPECT_EQ(out[2 * 799], 0.0f);
  EXPECT_EQ(s.mixer.voiceCount(), 0u);
}

}  // namespace
}  // namespace frontend
