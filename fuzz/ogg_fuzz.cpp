// Ogg Vorbis audio clips, as a content folder or a download brings them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/ogg_vorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::DecodeOggVorbis(std::span<const uint8_t>(data, size));
  return 0;
}
