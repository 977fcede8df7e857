#pragma once
// Layer numbers (0..31, as GameObject::layer) and bit masks of them (bit n = layer n), used by
// camera culling masks and ray-cast filters. Layers 0, 1, 2, 4 and 5 carry fixed names; the others
// may be named at start-up. Names are process-wide and meant to be set on the main thread before
// scenes load.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kTransparentFX = 1;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;
  static constexpr int kEverything = -1;  // all 32 bits
  static constexpr int kNothing = 0;

  int value = kNothing;

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(value) >> layer) & 1u) != 0;
  }
  static constexpr int Bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
  }

  // The layer named so, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // The bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);

  // Names a layer that has no fixed name. False (nothing changes) for the fixed layers 0, 1, 2,
  // 4, 5, for a layer outside 0..31, and for a name already used by another layer. An empty
  // name unnames the layer.
  static bool SetLayerName(int layer, std::string_view name);
  // Drops every name that SetLayerName gave (tests).
  static void ResetLayerNames();
};

}  // namespace engine
