#pragma once
#include "engine/core/registry.h"

namespace FlennCube {

// The tracking core, the dataset cache and the remote configuration: their settings and the
// methods their deferred calls name.
void RegisterRemoteComponents(engine::Registry& registry);

}  // namespace FlennCube
