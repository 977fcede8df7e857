// The headless script: devices, clocks, events and their times as a test or a user writes them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tools::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script");
  return 0;
}
