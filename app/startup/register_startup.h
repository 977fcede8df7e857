#pragma once
#include "engine/core/registry.h"

namespace FlennCube {

// The start-up flow: the intro's splash, need-a-cube page and title screen, the permission and
// notice pages, and the two sample hooks of the intro's end.
void RegisterStartupComponents(engine::Registry& registry);

}  // namespace FlennCube
