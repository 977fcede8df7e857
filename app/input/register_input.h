#pragma once
#include "engine/core/registry.h"

// The input helpers' settings.
void RegisterInputComponents(engine::Registry& registry);
