/*
 * Checks how an audio clip turns a flat sample list into whole frames and a length in seconds. One
 * test uses a well-formed stereo clip; the other gives the constructor odd counts and rates and
 * reads back what it kept.
 */
#include "engine/assets/audio_clip.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AudioClipTest, FramesAndLengthFollowChannelsAndFrequency) {
  // 16 samples over 2 channels make 8 frames, and 8 frames at 4 per second last 2 seconds.
  AudioClip clip(2, 4, std::vector<float>(16, 0.25f));
  EXPECT_EQ(clip.channels(), 2);
  EXPECT_EQ(clip.frequency(), 4);
  EXPECT_EQ(clip.sampleCount(), 8u);
  EXPECT_FLOAT_EQ(clip.length(), 2.0f);
  EXPECT_EQ(clip.TypeName(), "AudioClip");
}

TEST(AudioClipTest, ConstructionKeepsInvariantsForBadArguments) {
  struct Case {
    const char* label;
    int channels, frequency;
    size_t samples;
    int wantChannels, wantFrequency;
    size_t wantFrames;
  };
  const Case cases[] = {
      {"partial trailing frame dropped", 2, 10, 5, 2, 10, 2},
      {"no channels counts as mono", 0, 10, 3, 1, 10, 3},
      {"negative frequency counts as 1", 1, -5, 3, 1, 1, 3},
      {"empty", 1, 44100, 0, 1, 44100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AudioClip clip(c.channels, c.frequency, std::vector<float>(c.samples));
    EXPECT_EQ(clip.channels(), c.wantChannels);
    EXPECT_EQ(clip.frequency(), c.wantFrequency);
    EXPECT_EQ(clip.sampleCount(), c.wantFrames);
    // Five stereo samples hold two whole frames, so the buffer itself must shrink to 4 samples.
    EXPECT_EQ(clip.samples().size(), c.wantFrames * size_t(c.wantChannels));
    EXPECT_FLOAT_EQ(clip.length(), float(c.wantFrames) / float(c.wantFrequency));
  }
}

}  // namespace
}  // namespace engine
