#include "app/sdk/register_headset.h"

#include "app/sdk/lens_generator.h"

void RegisterHeadsetComponents(engine::Registry& r) {
  r.Add<LensGenerator>()
      .Field("renderTextureMaterial", &LensGenerator::renderTextureMaterial)
      .Field("spawnLocation", &LensGenerator::spawnLocation);
}
