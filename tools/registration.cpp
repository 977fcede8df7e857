#include "tools/registration.h"

#include "engine/content/object_builder.h"

namespace app {
void RegisterAppComponents(engine::Registry& registry);
}

namespace tools {

void RegisterAllComponents(engine::Registry& registry) {
  engine::RegisterCoreComponents(registry);
  app::RegisterAppComponents(registry);
}

}  // namespace tools
