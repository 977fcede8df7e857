/*
 * Keeps a lasting list of voices in step with each frame's snapshot and renders it into the device
 * buffer. Update builds the wanted voices before it takes the lock, then matches them by key to
 * voices_, the list both threads share under mutex_. It sets targets, while Mix moves gains and
 * positions. A voice missing from the snapshot gets target 0, is ramped down by Mix, and is erased
 * by a later Update.
 */
#include "frontend/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"

namespace frontend {

void VoiceMixer::Update(const engine::AudioMix& mix, bool appPaused) {
  std::vector<Voice> wanted;
  if (!appPaused && !mix.paused) {
    for (const engine::AudioVoice& v : mix.voices) {
      if (!v.clip || v.clip->sampleCount() == 0) continue;
      Key key{reinterpret_cast<uintptr_t>(v.source.get()), v.clip.get(), v.oneShot, 0};
      // Two one-shots of one clip from one source get ordinals 0 and 1, so each matches its own
      // entry.
      for (const Voice& w : wanted)
        if (w.key.source == key.source && w.key.clip == key.clip && w.key.oneShot == key.oneShot) ++key.ordinal;
      Voice voice;
      voice.key = key;
      voice.clip = v.clip;
      voice.position = v.time * v.clip->frequency();
      // A NaN target would pass through the ramp into the summed output.
      voice.target = std::isfinite(v.gain) ? std::max(0.0f, v.gain) : 0.0f;
      voice.pitch = v.pitch;
      voice.loop = v.loop;
      wanted.push_back(std::move(voice));
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Voices the engine no longer reports fade out, and go once silent.
  std::erase_if(voices_, [](const Voice& v) { return !v.reported && (v.ended || v.gain == 0); });
  // The erase above reads the flags left by the previous Update, so it has to run before this
  // reset.
  for (Voice& v : voices_) {
    v.target = 0;
    v.reported = false;
  }
  for (Voice& w : wanted) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == w.key; });
    if (it == voices_.end()) {
      w.reported = true;
      voices_.push_back(std::move(w));  // starts silent and ramps up
      continue;
    }
    // A voice that played to its end here while the engine, a little behind, still plays it stays
    // ended: it does not start over. A restart shows as a jump of the engine's position.
    const double frames = static_cast<double>(w.clip->sampleCount());
    double drift = std::abs(it->position - w.position);
    // Measured the short way round the loop: in a 48000-frame clip, 47900 and 100 are 200 frames
    // apart, not 47800.
    if (w.loop) drift = std::min(drift, frames - drift);
    if (drift > kDriftSeconds * w.clip->frequency()) {
      it->position = w.position;
      it->ended = false;
    }
    it->target = w.target;
    it->pitch = w.pitch;
    it->loop = w.loop;
    it->reported = true;
  }
}

void VoiceMixer::MixVoice(Voice& v, float* out, int frames) {
  const engine::AudioClip& clip = *v.clip;
  const std::vector<float>& s = clip.samples();
  const int channels = clip.channels();
  const double length = static_cast<double>(clip.sampleCount());
  const double step = static_cast<double>(clip.frequency()) / kRate * std::clamp(v.pitch, 0.0f, 3.0f);
  // 1/240 per output frame; the min and max below land exactly on the target, which the gain == 0
  // test in Update relies on.
  const float ramp = 1.0f / (kRampSeconds * kRate);
  for (int i = 0; i < frames; ++i) {
    if (v.gain != v.target) v.gain = v.gain < v.target ? std::min(v.target, v.gain + ramp) : std::max(v.target, v.gain - ramp);
    if (v.position >= length) {
      if (!v.loop) {
        v.ended = true;
        v.gain = 0;
        return;
      }
      // Keeps the overshoot past the end, so the loop's timing does not slip.
      v.position = std::fmod(v.position, length);
    }
    size_t f0 = static_cast<size_t>(v.position);
    // The last frame blends into frame 0 when looping, else into itself, so nothing past the end
    // is read.
    size_t f1 = f0 + 1 < clip.sampleCount() ? f0 + 1 : (v.loop ? 0 : f0);
    float t = static_cast<float>(v.position - static_cast<double>(f0));
    // A mono clip feeds its one channel to both outputs.
    auto at = [&](size_t frame, int c) { return s[frame * channels + std::min(c, channels - 1)]; };
    for (int c = 0; c < kChannels; ++c) {
      float sample = at(f0, c) + (at(f1, c) - at(f0, c)) * t;
      out[i * kChannels + c] += sample * v.gain;
    }
    v.position += step;
  }
}

void VoiceMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<ptrdiff_t>(frames) * kChannels, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    if (!v.ended) MixVoice(v, out, frames);
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t VoiceMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

}  // namespace frontend
