#pragma once
#include "engine/core/registry.h"

namespace FlennCube {

// The SDK root with its view modes and menu, the screen orientation manager, the configuration
// setting and the tablet switch: their settings and the methods buttons and deferred calls name.
void RegisterSdkShellComponents(engine::Registry& registry);

}  // namespace FlennCube
