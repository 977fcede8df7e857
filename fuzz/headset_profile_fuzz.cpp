// The headset library's downloads: the name list and a profile's JSON, and the choice of entry
// for a screen from what parsed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/sdk/headset_compatibility_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FlennCube::HeadsetCompatibilityCore::SplitHeadsetList(text);
  FlennCube::HeadsetProfileParse parsed = FlennCube::HeadsetsConfigurationDataList::Parse(text, "fuzz.conf");
  if (parsed.headsetList) {
    FlennCube::HeadsetCompatibilityCore::WhichToUse(*parsed.headsetList, 2960, 1440, 570);
    FlennCube::HeadsetCompatibilityCore::WhichToUse(*parsed.headsetList, 0, 0, 0);
  }
  return 0;
}
