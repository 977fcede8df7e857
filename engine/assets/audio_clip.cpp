/*
 * Builds clips that hold whole frames only.
 */
#include "engine/assets/audio_clip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(int channels, int frequency, std::vector<float> samples)
    : channels_(std::max(1, channels)), frequency_(std::max(1, frequency)), samples_(std::move(samples)) {
  // With 2 channels, 7 samples are cut to 6; an empty list stays empty.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

}  // namespace engine
