/*
 * Enters three components in the engine's registry under text names, so that a deferred call
 * naming a method reaches the member function behind it.
 */
#include "app/remote/register_remote.h"

#include "app/remote/flenn_conf.h"
#include "app/remote/flenn_cube_core.h"
#include "app/remote/flenn_multi_target_core.h"

namespace FlennCube {

void RegisterRemoteComponents(engine::Registry& registry) {
  registry.Add<FlennCubeCore>()
      .Field("cubeScaleFactor", &FlennCubeCore::cubeScaleFactor)
      .Field("debugMode", &FlennCubeCore::debugMode)
      .Method("StartCore", &FlennCubeCore::StartCore)
      .Method("UpdateScale", &FlennCubeCore::UpdateScale);
  // These strings must equal the names deferred calls pass; renaming only the C++ method breaks
  // that link.
  registry.Add<FlennMultiTargetCore>()
      .Method("StartCheckUpdate", &FlennMultiTargetCore::StartCheckUpdate)
      .Method("StartUpdateFiles", &FlennMultiTargetCore::StartUpdateFiles);
  registry.Add<FlennConf>().Method("StartCheckUpdate", &FlennConf::StartCheckUpdate);
}

}  // namespace FlennCube
