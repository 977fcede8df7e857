#pragma once
// Scene files (scenes/*.yaml) loaded by build index into a world.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/resource_store.h"

namespace engine {

// Builds the scene file as template roots for the world to make live. A bad file is refused whole
// with its errors in *error.
bool BuildSceneFile(World& world, const Registry& registry, ResourceStore* store, const std::filesystem::path& file,
                    std::vector<GameObject*>& roots, std::string* error);

// Sets the world's scene loader to the given scene files (build index = position).
void UseSceneFiles(World& world, const Registry& registry, ResourceStore* store,
                   std::vector<std::filesystem::path> scenes);

}  // namespace engine
