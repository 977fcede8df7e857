#pragma once
// Registers the physics components (BoxCollider) for content files.
#include "engine/core/registry.h"

namespace engine {

void RegisterPhysicsComponents(Registry& registry);

}  // namespace engine
