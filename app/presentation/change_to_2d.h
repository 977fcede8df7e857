#pragma once
// Offers the switch to 2D mode until the title sequence ends: Change2D stops the AR camera,
// destroys ObjectsToDelete and loads the 2D scene (build index 1, whose start page forces 2D).
#include <vector>

#include "engine/core/engine.h"

class ChangeTo2D : public engine::Behaviour {
  ENGINE_COMPONENT(ChangeTo2D, engine::Behaviour)

 public:
  static constexpr int k2DSceneBuildIndex = 1;

  std::vector<engine::Ref<engine::GameObject>> ObjectsToDelete;

  void Start() override;
  void OnDestroy() override;
  void ArEnabled(bool isSwappingView);
  void Change2D();

 private:
  bool listening = false;
};
