// The preference store file as found on the disk (damaged, truncated, or written by anyone).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/prefs/store_file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::DecodeStoreFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
