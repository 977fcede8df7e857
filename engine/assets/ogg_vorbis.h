#pragma once
// Ogg Vorbis decoding from memory (libvorbisfile), fully decoded to float PCM at load time.
#include <cstdint>
#include <span>

#include "engine/assets/audio_clip.h"

namespace engine {

// Errors say what is wrong; the caller adds the file name. The whole file must be intact: every
// Ogg page complete and passing its checksum (a damaged or cut file is refused, not half played),
// and the first logical stream must be Vorbis.
Decoded<AudioClip> DecodeOggVorbis(std::span<const uint8_t> bytes);

}  // namespace engine
