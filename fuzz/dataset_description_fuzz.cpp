// A downloaded dataset description: scaled to the cube, then parsed as the tracker reads it. The
// scaling rule must not grow a text past bounds, and applying it twice gives the text of once.
// The same bytes taken as a downloaded data file go through its check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "app/remote/flenn_multi_target_core.h"
#include "engine/platform/ar/dataset_data.h"
#include "engine/platform/ar/dataset_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ParseDatasetDescription(text, "fuzz.xml");
  std::string scaled = FlennCube::FlennMultiTargetCore::ScaleFactorTheXML(text, 0.072f);
  engine::ParseDatasetDescription(scaled, "fuzz.xml");
  static const std::vector<std::uint8_t> wholeData = engine::MakeDatasetData({});
  FlennCube::FlennMultiTargetCore::DatasetRefusal(scaled, wholeData, "fuzz.xml");
  engine::DatasetDataRefusal(std::span<const std::uint8_t>(data, size), "fuzz.dat");
  return 0;
}
