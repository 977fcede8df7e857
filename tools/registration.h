#pragma once
#include "engine/core/registry.h"

namespace tools {

// Registers every component type content files may name: the engine's and the app's. Idempotent.
void RegisterAllComponents(engine::Registry& registry);

}  // namespace tools
