#include "desktop/audio/audio_output.h"

#include <SDL.h>

#include "frontend/gl/driver_allocations.h"

namespace desktop {

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open(std::string* error) {
  frontend::DriverAllocations driver;  // the sound server's client keeps a few of its own
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = frontend::VoiceMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = frontend::VoiceMixer::kChannels;
  want.samples = kBufferFrames;
  want.callback = &AudioOutput::Fill;
  want.userdata = this;
  SDL_AudioSpec got{};
  // The device must take our format as it is: the mixer writes 48 kHz stereo float only, and SDL
  // converts for devices that differ.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    *error = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_ == 0) return;
  frontend::DriverAllocations driver;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::SetTap(Tap tap) {
  std::lock_guard<std::mutex> lock(tapMutex_);
  tap_ = std::move(tap);
}

void AudioOutput::Fill(void* self, unsigned char* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  int frames = bytes / static_cast<int>(sizeof(float) * frontend::VoiceMixer::kChannels);
  float* samples = reinterpret_cast<float*>(stream);
  out->mixer_.Mix(samples, frames);
  std::lock_guard<std::mutex> lock(out->tapMutex_);
  if (out->tap_) out->tap_(samples, frames);
}

}  // namespace desktop
