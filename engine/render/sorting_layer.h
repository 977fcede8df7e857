#pragma once
// Sorting layers: named groups drawn in a fixed order (earlier names first, so later ones draw on
// top); within a layer renderers draw by sortingOrder, lower first. "Default" always exists.
// Process-wide; set on the main thread at start-up, before scenes load.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SortingLayers {
  static constexpr std::string_view kDefault = "Default";

  // Replaces the list. "Default" is put first when the list lacks it; repeated names count once.
  static void Set(std::vector<std::string> namesInDrawOrder);
  static const std::vector<std::string>& names();
  static bool Exists(std::string_view name);
  // Position in the draw order. A name that is not in the list draws as "Default" does.
  static int ValueOf(std::string_view name);
};

}  // namespace engine
