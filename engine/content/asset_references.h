#pragma once
// The assets a content file names through its components' asset fields, found from the parsed
// file and the registry alone, without building anything: a loader decodes them ahead, several
// at once, so that building the file finds them ready.
//
// Reading only: it runs on loader threads while the main thread works, so it must not touch a
// world, create components or change the registry (which is complete once start-up is done).
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/content_value.h"
#include "engine/core/registry.h"

namespace engine {

struct AssetReference {
  std::string path;
  std::type_index type;
  bool operator==(const AssetReference&) const = default;
};

// For an object tree (a map with 'name') or a scene (a map with 'objects'): every asset path an
// asset field gives, once each and in file order. What the builder would refuse (unknown types
// or fields, values of the wrong shape) is skipped; the build reports it.
std::vector<AssetReference> AssetReferencesOf(const Registry& registry, const ContentValue& file);

}  // namespace engine
