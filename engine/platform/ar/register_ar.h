#pragma once
// Registers the AR tracker's scene component (ArCamera, placed on the main camera) for content
// files. Trackables are made by the tracker, never by content, so they are not registered.
#include "engine/core/registry.h"

namespace engine {

void RegisterArComponents(Registry& registry);

}  // namespace engine
