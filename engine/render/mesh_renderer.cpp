/*
 * Finds the box of what a mesh renderer draws, looking up the object's components afresh on each
 * call.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/text_mesh.h"

namespace engine {

Bounds MeshRenderer::localBounds() const {
  if (const auto* text = GetComponent<TextMesh>()) return text->localBounds();
  // A filter without a mesh falls through.
  if (const auto* filter = GetComponent<MeshFilter>(); filter && filter->mesh) return filter->mesh->bounds();
  return Bounds();
}

}  // namespace engine
