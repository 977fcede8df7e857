#pragma once
// The SDK's configuration as a scene setting: which cube scale the app wants. The running app
// reads only chosenScaleFactor; the editor tooling derives it from scaleFactor (and
// customScaleFactor) and raises dataUpdateEvent through OnValidate when the values change.
#include "engine/core/engine.h"

class FlennConfigurationFile : public engine::Behaviour {
  ENGINE_COMPONENT(FlennConfigurationFile, engine::Behaviour)

 public:
  enum class ScaleFactor { ONE_METER = 0, PHYS_SIZE = 1, CUSTOM = 2 };

  static constexpr float oneScale = 1.0f;
  static constexpr float realScale = 0.072f;

  ScaleFactor scaleFactor = ScaleFactor::ONE_METER;
  int customScaleFactor = 1;
  float chosenScaleFactor = 1;
  engine::Callback<> dataUpdateEvent;

  // The editor's validation hook.
  void OnValidate() const;
};
