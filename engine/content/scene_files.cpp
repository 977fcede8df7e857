/*
 * Turns a scene file into template roots. The text is read under a size limit, parsed, and filled
 * in from the parameters and page files; a tree with errors stops there and never reaches the
 * builder. The loader handed to the world goes through the whole path again for each scene it is
 * asked for.
 */
#include "engine/content/scene_files.h"

#include "engine/content/asset_references.h"
#include "engine/content/bounded_file.h"

namespace engine {

YamlResult ReadSceneFile(const std::filesystem::path& file, const std::string& display,
                         const ShellParameters* parameters, const std::filesystem::path& resourceRoot) {
  YamlResult result;
  std::string text, readError;
  if (!ReadBoundedFile(file, display, kMaxContentFileBytes, "a content file", text, readError)) {
    result.error = readError;
    return result;
  }
  result = ReadYaml(text, display);
  if (!result.ok()) return result;
  std::vector<std::string> errors;
  ExpandSceneTemplate(result.value, parameters ? *parameters : DefaultShellParameters(), resourceRoot, display, errors);
  // The value may be only partly filled in when there are errors, so callers must look at the
  // error before using it.
  for (const auto& e : errors) result.error += (result.error.empty() ? "" : "\n") + e;
  return result;
}

std::string SceneDisplayPath(const ResourceStore* store, const std::filesystem::path& file) {
  if (store) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, store->root().parent_path(), ec);
    // With a store root of content/resources, content/scenes/Main.yaml becomes scenes/Main.yaml. A
    // result starting with ".." lies outside the content folder and falls back to the path as
    // given.
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
  }
  return file.string();
}

bool BuildSceneFile(World& world, const Registry& registry, ResourceStore* store, const std::filesystem::path& file,
                    std::vector<GameObject*>& roots, std::string* error, const ShellParameters* parameters) {
  std::string display = SceneDisplayPath(store, file);
  // Without a store, content/scenes/Main.yaml gives content/resources.
  std::filesystem::path resourceRoot = store ? store->root() : file.parent_path().parent_path() / "resources";
  YamlResult yaml = ReadSceneFile(file, display, parameters, resourceRoot);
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
  // Assigned only once the build has no errors, so a refused scene leaves the caller's list as it
  // was.
  roots = std::move(built.roots);
  return true;
}

void UseSceneFiles(World& world, const Registry& registry, ResourceStore* store,
                   std::vector<std::filesystem::path> scenes, std::shared_ptr<const ShellParameters> parameters) {
  // Counted before the capture below moves the list away.
  int count = static_cast<int>(scenes.size());
  // The loader holds the registry by reference and the store as a bare pointer, so both must
  // outlive it.
  world.SetSceneLoader(
      [&registry, store, scenes = std::move(scenes), parameters = std::move(parameters)](
          World& w, int index, std::vector<GameObject*>& roots, std::string* error) {
        return BuildSceneFile(w, registry, store, scenes[static_cast<size_t>(index)], roots, error, parameters.get());
      },
      count);
}

}  // namespace engine
