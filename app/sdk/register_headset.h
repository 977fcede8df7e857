#pragma once
#include "engine/core/registry.h"

// The headset view's lens and the headset picker: their settings and the methods buttons name.
void RegisterHeadsetComponents(engine::Registry& registry);
