#pragma once
// Builds scene objects from content descriptions (object trees and scenes) through the component
// registry. Everything is built as template objects first; a file with any error is refused whole
// and what was built of it is destroyed, so nothing half-built ever enters the scene.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/content_value.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

class Asset;

// Where asset and template references in content go. The resource store implements it.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::shared_ptr<Asset> LoadAssetOfType(std::string_view path, std::type_index type, std::string* error) = 0;
  // The root of a cached template ("Cube"), for `{resource: Cube}` object references. `holder`
  // receives the asset that owns the root: the referring component keeps it, so releasing unused
  // assets cannot destroy a template that a live object still names.
  virtual GameObject* LoadTemplateRoot(std::string_view path, std::string* error,
                                       std::shared_ptr<Asset>* holder) = 0;
};

struct BuildResult {
  std::vector<GameObject*> roots;   // template objects; empty when errors is not
  std::vector<std::string> errors;  // "<file>:<line>:<column>: <where>: <what>"
  bool ok() const { return errors.empty(); }
};

// One object tree (a template file). References name paths from the tree's root ("" = root).
BuildResult BuildObjectTree(World& world, const Registry& registry, AssetSource* assets, const ContentValue& tree,
                            const std::string& displayPath);

// A scene file: `objects:` list of trees. Reference paths start with a root object's name.
BuildResult BuildScene(World& world, const Registry& registry, AssetSource* assets, const ContentValue& scene,
                       const std::string& displayPath);

// The engine's own component types that content files name by type (Behaviour's "enabled").
void RegisterCoreComponents(Registry& registry);

}  // namespace engine
