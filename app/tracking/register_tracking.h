#pragma once
#include "engine/core/registry.h"

// The tracking hub with its settings, the dataset loader, the trackable handlers, DND and the
// motion inputs.
void RegisterTrackingComponents(engine::Registry& registry);
