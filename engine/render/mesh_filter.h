#pragma once
// Holds the mesh a MeshRenderer on the same object draws. The mesh is shared: every filter holding
// the same pointer (copies made by Instantiate included) draws the same, changing mesh.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter, Component)

 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
