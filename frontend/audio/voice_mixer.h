#pragma once
// Mixes the scene's sound for an output device: 48 kHz stereo float. The main thread hands it the
// engine's mix view once a frame (Update); the device's thread pulls samples (Mix). Each voice
// keeps its own play position between frames and follows the engine's only when they drift apart
// (a seek, a restart), so the sound runs smoothly at any frame rate. Voices that start, stop or
// change volume ramp over a few milliseconds, so nothing clicks; a paused app fades to silence.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace frontend {

class VoiceMixer {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;
  // A gain change (start, stop, volume) takes this long from one end to the other.
  static constexpr float kRampSeconds = 0.005f;
  // A voice whose position differs from the engine's by more than this follows the engine.
  static constexpr double kDriftSeconds = 0.15;

  // Main thread, once a frame. A paused app (`appPaused`) plays nothing.
  void Update(const engine::AudioMix& mix, bool appPaused);
  // Device thread: fills `frames` stereo frames (interleaved) of `out`.
  void Mix(float* out, int frames);
  // Voices still sounding (fading ones included).
  size_t voiceCount() const;

 private:
  struct Key {
    uintptr_t source;
    const engine::AudioClip* clip;
    bool oneShot;
    int ordinal;  // among the source's voices of the same clip and kind
    bool operator==(const Key&) const = default;
  };
  struct Voice {
    Key key;
    std::shared_ptr<engine::AudioClip> clip;
    double position = 0;  // frames into the clip
    float gain = 0;       // now
    float target = 0;     // where the ramp goes
    float pitch = 1;
    bool loop = false;
    bool ended = false;     // played to its end (not looping)
    bool reported = false;  // in the engine's last mix
  };
  void MixVoice(Voice& v, float* out, int frames);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
};

}  // namespace frontend
