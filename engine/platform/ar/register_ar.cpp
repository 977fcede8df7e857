/*
 * Adds a single component type, ArCamera, to the caller's registry.
 */
#include "engine/platform/ar/register_ar.h"

#include "engine/platform/ar/ar_camera.h"

namespace engine {

void RegisterArComponents(Registry& r) { r.Add<ArCamera>(); }

}  // namespace engine
