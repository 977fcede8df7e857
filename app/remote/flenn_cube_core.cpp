/*
 * Registers one core per world of components, adds the background services beside it, and passes
 * scale changes on to the dataset cache. Services read the factor and debug switch through the
 * static getters, which fall back to defaults without a core.
 */
#include "app/remote/flenn_cube_core.h"

#include "app/remote/flenn_conf.h"
#include "app/remote/flenn_multi_target_core.h"
#include "app/sdk/headset_compatibility_core.h"

namespace FlennCube {

float FlennCubeCore::CurrentScaleFactor() {
  FlennCubeCore* core = instance();
  return core ? core->cubeScaleFactor : kDefaultCubeScaleFactor;
}

bool FlennCubeCore::CurrentDebugMode() {
  FlennCubeCore* core = instance();
  return core && core->debugMode;
}

void FlennCubeCore::Awake() {
  if (instance()) {
    engine::Log::Error("More than 1 FlennCubeCore!!!");
    world()->DestroyImmediate(this);
    return;
  }
  // Must come before the services are added, because they look the core up through instance()
  // while being created.
  s_instance = this;
  engine::GameObject* self = gameObject();
  self->AddComponent<HeadsetCompatibilityCore>();
  self->AddComponent<FlennMultiTargetCore>();
  self->AddComponent<FlennConf>();
}

void FlennCubeCore::StartCore(float cubeScaleFactorTp) {
  // Zero leaves the current factor alone, and an equal factor skips a needless pass over the
  // description.
  if (cubeScaleFactorTp == 0 || cubeScaleFactorTp == cubeScaleFactor) return;
  cubeScaleFactor = cubeScaleFactorTp;
  FlennMultiTargetCore::UpdateScaleEditor(cubeScaleFactorTp);
}

void FlennCubeCore::UpdateScale() {
  engine::Log::Info("Core trigger UpdateScale");
  FlennMultiTargetCore::UpdateScaleEditor(cubeScaleFactor);
  if (engine::GameObject* root = world()->Find(kScalerRootName))
    root->transform()->SetLocalScale(engine::Vector3(cubeScaleFactor, cubeScaleFactor, cubeScaleFactor));
}

}  // namespace FlennCube
