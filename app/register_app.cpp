// The app's components register here, one call per subsystem.
#include "app/presentation/music.h"
#include "app/presentation/register_presentation.h"
#include "engine/core/registry.h"

namespace app {

void RegisterAppComponents(engine::Registry& registry) {
  RegisterPresentationComponents(registry);
  RegisterMusicComponents(registry);
}

}  // namespace app
