// The app's components register here, one call per subsystem.
#include "engine/core/registry.h"

namespace app {

void RegisterAppComponents(engine::Registry& /*registry*/) {}

}  // namespace app
