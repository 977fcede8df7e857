/*
 * Registers the profile store's debug switch and the three methods deferred calls reach by text,
 * so a renamed method needs its string changed too.
 */
#include "app/sdk/register_sdk_data.h"

#include "app/sdk/headset_compatibility_core.h"

namespace FlennCube {

void RegisterSdkDataComponents(engine::Registry& registry) {
  registry.Add<HeadsetCompatibilityCore>()
      .Field("debug", &HeadsetCompatibilityCore::debug)
      .Method("StartCheckUpdate", &HeadsetCompatibilityCore::StartCheckUpdate)
      .Method("StartUpdateFiles", &HeadsetCompatibilityCore::StartUpdateFiles)
      .Method("SetReady", &HeadsetCompatibilityCore::SetReady);
}

}  // namespace FlennCube
