#pragma once
// RIFF/WAVE decoding: integer PCM of 8, 16, 24 or 32 bits (and left-justified widths in between),
// IEEE float of 32 or 64 bits, plain or WAVE_FORMAT_EXTENSIBLE headers, 1 to kMaxClipChannels
// channels. Chunks other than "fmt " and "data" are skipped.
#include <cstdint>
#include <span>

#include "engine/assets/audio_clip.h"

namespace engine {

// Errors say what is wrong ("truncated data chunk: ..."); the caller adds the file name.
Decoded<AudioClip> DecodeWav(std::span<const uint8_t> bytes);

}  // namespace engine
