#pragma once
// Scene files (scenes/*.yaml) loaded by build index into a world.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/resource_store.h"
#include "engine/content/shell_template.h"
#include "engine/content/yaml_reader.h"

namespace engine {

// Reads a scene file and fills in its template (shell_template.h): `${...}` from `parameters`
// (their defaults when null), `page:` entries from `resourceRoot`/Pages. Errors, one a line, in
// the result's error.
YamlResult ReadSceneFile(const std::filesystem::path& file, const std::string& display,
                         const ShellParameters* parameters, const std::filesystem::path& resourceRoot);

// How a scene file is named in errors: relative to the content folder when inside it.
std::string SceneDisplayPath(const ResourceStore* store, const std::filesystem::path& file);

// Builds the scene file as template roots for the world to make live. A bad file is refused whole
// with its errors in *error.
bool BuildSceneFile(World& world, const Registry& registry, ResourceStore* store, const std::filesystem::path& file,
                    std::vector<GameObject*>& roots, std::string* error,
                    const ShellParameters* parameters = nullptr);

// Sets the world's scene loader to the given scene files (build index = position), filled in
// from `parameters` (app.yaml's; the defaults when null).
void UseSceneFiles(World& world, const Registry& registry, ResourceStore* store,
                   std::vector<std::filesystem::path> scenes,
                   std::shared_ptr<const ShellParameters> parameters = nullptr);

}  // namespace engine
