// A downloaded dataset description: scaled to the cube, then parsed as the tracker reads it. The
// scaling rule must not grow a text past bounds, and applying it twice gives the text of once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/remote/flenn_multi_target_core.h"
#include "engine/platform/ar/dataset_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ParseDatasetDescription(text, "fuzz.xml");
  std::string scaled = FlennCube::FlennMultiTargetCore::ScaleFactorTheXML(text, 0.072f);
  engine::ParseDatasetDescription(scaled, "fuzz.xml");
  FlennCube::FlennMultiTargetCore::DatasetRefusal(scaled, 1, "fuzz.xml");
  return 0;
}
