#pragma once
#include "engine/core/registry.h"

// The gaze caster, its responders, the reticle, the pointer and the two-state button helpers:
// their settings and the methods bindings name.
void RegisterInputComponents(engine::Registry& registry);
