/*
 * Reads a scene file, parses it, has the store decode its assets, then builds its objects as
 * template roots. Each stage stops at its first failure with the reason in *error, and roots is
 * written only on success. The world gets this as its scene loader, called with a build index.
 */
#include "engine/content/scene_files.h"

#include "engine/content/asset_references.h"
#include "engine/content/bounded_file.h"
#include "engine/content/yaml_reader.h"

namespace engine {

bool BuildSceneFile(World& world, const Registry& registry, ResourceStore* store, const std::filesystem::path& file,
                    std::vector<GameObject*>& roots, std::string* error) {
  std::string display = file.string();
  if (store) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, store->root().parent_path(), ec);
    // With the store at content/resources, content/scenes/A.yaml shows as scenes/A.yaml; a file
    // outside the content folder keeps its given path.
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) display = rel.generic_string();
  }
  std::string text, readError;
  if (!ReadBoundedFile(file, display, kMaxContentFileBytes, "a content file", text, readError)) {
    if (error) *error = readError;
    return false;
  }
  YamlResult yaml = ReadYaml(text, display);
  if (!yaml.ok()) {
    if (error) *error = yaml.error;
    return false;
  }
  // The scene's pictures and sounds decode several at once before the build asks for them one by one.
  if (store) store->DecodeAhead(AssetReferencesOf(registry, yaml.value));
  BuildResult built = BuildScene(world, registry, store, yaml.value, display);
  if (!built.ok()) {
    if (error) {
      error->clear();
      for (const auto& e : built.errors) *error += (error->empty() ? "" : "\n") + e;
    }
    return false;
  }
  roots = std::move(built.roots);
  return true;
}

void UseSceneFiles(World& world, const Registry& registry, ResourceStore* store,
                   std::vector<std::filesystem::path> scenes) {
  // Taken before the list is moved into the loader, which would leave it empty.
  int count = static_cast<int>(scenes.size());
  world.SetSceneLoader(
      [&registry, store, scenes = std::move(scenes)](World& w, int index, std::vector<GameObject*>& roots,
                                                      std::string* error) {
        // The loader keeps references to the registry and store, so both must outlive it.
        return BuildSceneFile(w, registry, store, scenes[static_cast<size_t>(index)], roots, error);
      },
      count);
}

}  // namespace engine
