/*
 * Answers method lookups and remaps ids by walking from a type up through its bases.
 */
#include "engine/core/type_info.h"

#include <algorithm>

namespace engine {

const MethodFn* TypeInfo::FindMethod(std::string_view name) const {
  // The most derived entry is found first and hides a base method of the same name.
  for (const TypeInfo* t = this; t; t = t->base_) {
    auto it = t->methods_.find(name);
    if (it != t->methods_.end()) return &it->second;
  }
  return nullptr;
}

std::vector<std::string> TypeInfo::MethodNames() const {
  std::vector<std::string> names;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& [n, fn] : t->methods_) names.push_back(n);
  std::sort(names.begin(), names.end());
  // Needs the sort before it, since unique drops only adjacent duplicates.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void TypeInfo::Remap(Component& c, const IdRemap& map) const {
  // Runs the remappers of every level, derived ones first.
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& r : t->remappers_) r(c, map);
}

}  // namespace engine
