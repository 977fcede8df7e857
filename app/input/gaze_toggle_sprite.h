#pragma once
// A gaze responder that flips its own UI image between two sprites on each trigger; the other
// three calls only raise their bindable events.
#include <memory>

#include "app/input/gaze_responder.h"
#include "engine/assets/texture.h"
#include "engine/core/bindable_event.h"
#include "engine/core/engine.h"

class GazeToggleSprite : public engine::Behaviour, public GazeResponder {
  ENGINE_COMPONENT(GazeToggleSprite, engine::Behaviour)

 public:
  std::shared_ptr<engine::Sprite> onSprite;
  std::shared_ptr<engine::Sprite> offSprite;
  bool isOn = false;
  engine::BindableEvent OnGazeStart;
  engine::BindableEvent OnGazeEnd;
  engine::BindableEvent OnGazeInput;
  engine::BindableEvent OnGazeInputEnd;

  void OnGazeEnter() override { OnGazeStart.Invoke(); }
  void OnGazeExit() override { OnGazeEnd.Invoke(); }
  void OnGazeTrigger() override;
  void OnGazeTriggerEnd() override { OnGazeInputEnd.Invoke(); }
};
