#pragma once
// Loads the cube dataset that the dataset cache keeps in the persistent data folder
// (FlennMultiTargetCore::DataSet()) once the AR library has started, activates it, starts the
// object tracker, and takes over every trackable the library has just made for it ("New Game
// Object"): renamed "<n>:DynamicImageTarget-<trackable name>" (n from 1, in the library's order),
// with a FlennTrackableEventHandler and a DND. A generator whose first frame comes after the
// library has started loads at once. Later starts of the library (the camera started again) load
// nothing more: the dataset is loaded once per generator.
#include "engine/core/engine.h"

class FlennMultiTargetGenerator : public engine::Behaviour {
  ENGINE_COMPONENT(FlennMultiTargetGenerator, engine::Behaviour)

 public:
  static constexpr const char* kNewTrackableName = "New Game Object";

  void Start() override;
  void OnDestroy() override;

 private:
  void LoadDataSet();

  bool loaded_ = false;
};
