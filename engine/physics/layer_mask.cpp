/*
 * Keeps one process-wide table of layer names and turns names into layer numbers and masks.
 * Lookups and edits go through Names(), which fills the table on first use.
 */
#include "engine/physics/layer_mask.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, LayerMask::kLayerCount> BuiltInNames() {
  std::array<std::string, LayerMask::kLayerCount> names;
  names[LayerMask::kDefault] = "Default";
  names[LayerMask::kTransparentFX] = "TransparentFX";
  names[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
  names[LayerMask::kWater] = "Water";
  names[LayerMask::kUI] = "UI";
  return names;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = BuiltInNames();
  return names;
}

// Checks a separate copy of the starting names, so a name given later does not make its layer
// fixed.
bool IsBuiltIn(int layer) {
  static const auto kBuiltIn = BuiltInNames();
  return !kBuiltIn[static_cast<size_t>(layer)].empty();
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so without this test an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  // An unknown name yields -1, which Bit turns into 0. "Water" and "UI" give 16 | 32 = 48.
  for (std::string_view n : names) mask |= Bit(NameToLayer(n));
  return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount || IsBuiltIn(layer)) return false;
  // An empty name has no owner, so several layers can be unnamed at once.
  int owner = NameToLayer(name);
  if (owner >= 0 && owner != layer) return false;
  Names()[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

void LayerMask::ResetLayerNames() { Names() = BuiltInNames(); }

}  // namespace engine
