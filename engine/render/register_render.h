#pragma once
// Registers the drawing components (Camera, SpriteRenderer, MeshFilter, MeshRenderer, TextMesh)
// and their enums for content files.
#include "engine/core/registry.h"

namespace engine {

void RegisterRenderComponents(Registry& registry);

}  // namespace engine
