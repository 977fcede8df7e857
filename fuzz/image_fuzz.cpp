// Images, PNG and JPEG, as a content folder or a download brings them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::DecodeImage(std::span<const uint8_t>(data, size));
  return 0;
}
