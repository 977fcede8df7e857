/*
 * Holds the single list of layer names, where a name's index is its draw value. Set() keeps the
 * list free of repeats and never without "Default", which ValueOf() relies on for its fallback.
 */
#include "engine/render/sorting_layer.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<std::string>& List() {
  static std::vector<std::string> names{std::string(SortingLayers::kDefault)};
  return names;
}

}  // namespace

void SortingLayers::Set(std::vector<std::string> namesInDrawOrder) {
  std::vector<std::string> unique;
  // The first occurrence fixes the position: {"A", "B", "A"} ends as {"Default", "A", "B"}, so A
  // has value 1.
  for (auto& n : namesInDrawOrder)
    if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(std::move(n));
  if (std::find(unique.begin(), unique.end(), kDefault) == unique.end())
    unique.insert(unique.begin(), std::string(kDefault));
  List() = std::move(unique);
}

const std::vector<std::string>& SortingLayers::names() { return List(); }

bool SortingLayers::Exists(std::string_view name) {
  const auto& list = List();
  return std::find(list.begin(), list.end(), name) != list.end();
}

int SortingLayers::ValueOf(std::string_view name) {
  const auto& list = List();
  auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end()) it = std::find(list.begin(), list.end(), kDefault);
  return static_cast<int>(it - list.begin());
}

}  // namespace engine
