#pragma once
#include "engine/core/registry.h"

namespace FlennCube {

// The headset profile store: its setting and the methods its deferred calls name.
void RegisterSdkDataComponents(engine::Registry& registry);

}  // namespace FlennCube
