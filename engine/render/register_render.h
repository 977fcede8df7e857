#pragma once
// Registers the drawing components (Camera, SpriteRenderer, MeshFilter, MeshRenderer, TextMesh)
// and their enums for content files.
#include "engine/core/registry.h"

namespace engine {

void RegisterRenderComponents(Registry& registry);
// The text enums (TextAnchor, TextAlignment, FontStyle), which UI texts use too.
void RegisterTextEnums(Registry& registry);

}  // namespace engine
