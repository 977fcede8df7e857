/*
 * Fills a registry with the engine's component types and then the app's, in one fixed sequence, at
 * most once per registry object. A list of registry addresses, kept for the life of the process,
 * lets a repeated call return without registering again.
 */
#include "tools/registration.h"

#include <algorithm>
#include <vector>

#include "engine/anim/register_anim.h"
#include "engine/audio/register_audio.h"
#include "engine/content/object_builder.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/ar/register_ar.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"

namespace app {
void RegisterAppComponents(engine::Registry& registry);
}

namespace tools {

void RegisterAllComponents(engine::Registry& registry) {
  // Types keep their remappers in their TypeInfo: register each registry once.
  static std::vector<const engine::Registry*> done;
  // Compares addresses, not contents: two separate registries each get the full set of calls.
  if (std::find(done.begin(), done.end(), &registry) != done.end()) return;
  done.push_back(&registry);
  engine::RegisterCoreComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterAudioComponents(registry);
  engine::RegisterAnimComponents(registry);
  engine::RegisterUiComponents(registry);
  engine::RegisterArComponents(registry);
  app::RegisterAppComponents(registry);
}

}  // namespace tools
