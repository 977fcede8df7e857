#include "desktop/audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "tests/support/temp_folder.h"

namespace desktop {
namespace {

// Through SDL's disk driver, which writes what a sound card would play to a file (raw samples
// in the device's format), in real time.
TEST(AudioOutputTest, PlayingClipReachesTheDeviceAtItsVolume) {
  test_support::TempFolder tmp;
  std::string file = (tmp.path() / "out.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

  auto platform = engine::Platform::Headless();
  engine::World world;
  platform->Attach(world);
  std::vector<float> samples(48000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.8f * std::sin(2 * 3.14159265f * 440 * i / 48000.0f);
  auto* source = world.CreateGameObject("Voice")->AddComponent<engine::AudioSource>();
  source->clip = std::make_shared<engine::AudioClip>(1, 48000, std::move(samples));
  source->volume = 0.25f;
  source->loop = true;
  source->Play();
  world.Step();

  {
    AudioOutput output;
    std::string error;
    ASSERT_TRUE(output.Open(&error)) << error;
    output.mixer().Update(engine::CollectAudioMix(world), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  // The steady part: from the first sound plus the start ramp, a whole number of the tone's periods.
  size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  first = (first / 2 + 480) * 2;
  const size_t frames = 48000 / 440 * 30;  // thirty periods, near enough
  ASSERT_GE(out.size(), first + frames * 2) << "the device played for less than it was open";
  double left = 0, right = 0;
  for (size_t i = 0; i < frames; ++i) {
    left += double(out[first + 2 * i]) * out[first + 2 * i];
    right += double(out[first + 2 * i + 1]) * out[first + 2 * i + 1];
  }
  const double expected = 0.8 * 0.25 / std::sqrt(2.0);
  EXPECT_NEAR(std::sqrt(left / frames), expected, expected * 0.01);
  EXPECT_NEAR(std::sqrt(right / frames), expected, expected * 0.01) << "a mono clip on both sides";
}

}  // namespace
}  // namespace desktop
