#pragma once
// The sound card: an SDL audio device at 48 kHz stereo float with buffers of at most 1,024
// frames, pulling from a VoiceMixer on SDL's audio thread. A tap (recording) may take a copy of
// every buffer played.
#include <functional>
#include <string>

#include "frontend/audio/voice_mixer.h"

namespace desktop {

class AudioOutput {
 public:
  static constexpr int kBufferFrames = 1024;
  // Called on the audio thread with every buffer mixed (interleaved stereo).
  using Tap = std::function<void(const float* samples, int frames)>;

  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // False with SDL's reason (no audio device is not fatal to a run: it plays silently).
  bool Open(std::string* error);
  void Close();
  bool open() const { return device_ != 0; }
  frontend::VoiceMixer& mixer() { return mixer_; }
  void SetTap(Tap tap);

 private:
  static void Fill(void* self, unsigned char* stream, int bytes);

  frontend::VoiceMixer mixer_;
  unsigned int device_ = 0;
  std::mutex tapMutex_;
  Tap tap_;
};

}  // namespace desktop
