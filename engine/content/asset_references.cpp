/*
 * Walks parsed content the way the builder would, but only reads it and the registry.
 * AssetReferencesOf picks the object trees, and Collector goes down through each one, looks up
 * every component's fields and records the paths found in asset fields.
 */
#include "engine/content/asset_references.h"

#include <algorithm>

namespace engine {

namespace {

class Collector {
 public:
  explicit Collector(const Registry& registry) : registry_(registry) {}

  // An object's components are visited before its children, which sets the order of the result.
  void Object(const ContentValue& node) {
    if (!node.isMap()) return;
    if (const ContentValue* comps = node.Get("components"); comps && comps->isSequence())
      for (const ContentValue& c : comps->items) Component(c);
    if (const ContentValue* kids = node.Get("children"); kids && kids->isSequence())
      for (const ContentValue& k : kids->items) Object(k);
  }

  std::vector<AssetReference> Take() { return std::move(found_); }

 private:
  void Component(const ContentValue& c) {
    if (!c.isMap()) return;
    const ContentValue* typeName = c.Get("type");
    if (!typeName || !typeName->isScalar()) return;
    const ComponentType* type = registry_.Find(typeName->scalar);
    if (!type || !type->type) return;
    for (const auto& [key, value] : c.entries) {
      if (key == "type") continue;
      // The registry decides what is an asset: a plain text field that happens to hold a path has
      // no asset type and is skipped.
      const FieldInfo* field = registry_.FindField(*type->type, key);
      if (!field || !field->asset) continue;
      if (value.isScalar()) Add(value.scalar, *field->asset);
      else if (value.isSequence())
        for (const ContentValue& item : value.items)
          if (item.isScalar()) Add(item.scalar, *field->asset);
    }
  }

  // Duplicates are compared by path and type together, so one path used by fields of two asset
  // types gives two entries.
  void Add(const std::string& path, std::type_index type) {
    if (path.empty()) return;
    AssetReference ref{path, type};
    if (std::find(found_.begin(), found_.end(), ref) == found_.end()) found_.push_back(std::move(ref));
  }

  const Registry& registry_;
  std::vector<AssetReference> found_;
};

}  // namespace

std::vector<AssetReference> AssetReferencesOf(const Registry& registry, const ContentValue& file) {
  Collector collector(registry);
  // Having 'objects' marks a scene. If it is not a list, nothing is collected, and the map is not
  // tried as an object tree.
  if (const ContentValue* objects = file.isMap() ? file.Get("objects") : nullptr) {
    if (objects->isSequence())
      for (const ContentValue& tree : objects->items) collector.Object(tree);
  } else {
    collector.Object(file);
  }
  return collector.Take();
}

}  // namespace engine
