#pragma once
#include "engine/core/registry.h"

// The device bridges: the Android bridge's recording settings and its answer messages, which the
// plugin calls by name; the screen recording behind the record button.
void RegisterDeviceComponents(engine::Registry& registry);
