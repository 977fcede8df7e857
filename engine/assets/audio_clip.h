#pragma once
// Decoded audio: interleaved 32-bit float PCM in [-1, 1], ready for a mixer. Clips decode fully at
// load time; the files are short (page narration, effects, a few music loops).
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

// The largest clip a decoder will produce, in samples over all channels (256 MB of floats, about
// 11 minutes of 48 kHz stereo). Corrupt headers can claim far more; decoders refuse before
// allocating.
inline constexpr size_t kMaxClipSamples = size_t{64} * 1024 * 1024;
inline constexpr int kMaxClipChannels = 8;

class AudioClip : public Asset {
 public:
  // Invariants, enforced here so that length() and frame indexing are always safe: channels and
  // frequency are at least 1, and a trailing partial frame in `samples` is dropped.
  AudioClip(int channels, int frequency, std::vector<float> samples);

  int channels() const { return channels_; }
  // Sample frames per second.
  int frequency() const { return frequency_; }
  // Interleaved: frame i of channel c is samples()[i * channels() + c].
  const std::vector<float>& samples() const { return samples_; }
  // Frames, i.e. samples per channel.
  size_t sampleCount() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Seconds.
  float length() const { return static_cast<float>(static_cast<double>(sampleCount()) / frequency_); }

  std::string_view TypeName() const override { return "AudioClip"; }

 private:
  int channels_;
  int frequency_;
  std::vector<float> samples_;
};

}  // namespace engine
