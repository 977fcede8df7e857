#pragma once
// Draws the mesh of the object's MeshFilter with the renderer's materials, or, on an object with a
// TextMesh, that text. Local bounds follow what it draws: the text's layout box when there is a
// TextMesh, else the mesh's bounds, else a zero box at the origin.
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer, Renderer)

 public:
  Bounds localBounds() const override;
};

}  // namespace engine
