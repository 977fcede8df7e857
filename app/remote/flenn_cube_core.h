#pragma once
// The tracking core: the one SDK core component on the SDK's manager object. Its creation call
// adds the SDK's background services to the same object (the headset profile store, the dataset
// cache, the remote configuration), in that order, so each of them already sees the core's scale
// factor and debug switch in its own creation call. It hands scale changes on to the dataset
// cache and to the scaled content root.
#include "engine/core/engine.h"

namespace FlennCube {

class FlennCubeCore : public engine::Behaviour {
  ENGINE_COMPONENT(FlennCubeCore, engine::Behaviour)

 public:
  // The single live core, or null.
  static FlennCubeCore* instance() { return s_instance.get(); }

  // The factor and debug switch the services use: the live core's, or the defaults without one.
  static float CurrentScaleFactor();
  static bool CurrentDebugMode();

  static constexpr float kDefaultCubeScaleFactor = 0.072f;
  // The hub's content root, which UpdateScale scales with the dataset.
  static constexpr const char* kScalerRootName = "FlennMultiTargetScalerRoot";

  float cubeScaleFactor = kDefaultCubeScaleFactor;  // edge of the tracked cube in scene units
  bool debugMode = false;  // debug log lines of the dataset cache and the headset store

  void Awake() override;

  // The SDK root's configured factor at its first frame: a factor that is not 0 and differs
  // from the current one becomes current and the cached description is rescaled to it.
  void StartCore(float cubeScaleFactorTp);
  // Rescales the cached description to the current factor, and the content root with it.
  void UpdateScale();

 private:
  static inline engine::Ref<FlennCubeCore> s_instance;
};

}  // namespace FlennCube
