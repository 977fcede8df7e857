#pragma once
// A gaze responder that forwards its four calls to bindable events wired in content.
#include "app/input/gaze_responder.h"
#include "engine/core/bindable_event.h"
#include "engine/core/engine.h"

class BasicGazeButton : public engine::Behaviour, public GazeResponder {
  ENGINE_COMPONENT(BasicGazeButton, engine::Behaviour)

 public:
  engine::BindableEvent OnGazeStart;
  engine::BindableEvent OnGazeEnd;
  engine::BindableEvent OnGazeInput;
  engine::BindableEvent OnGazeInputEnd;

  void OnGazeEnter() override { OnGazeStart.Invoke(); }
  void OnGazeExit() override { OnGazeEnd.Invoke(); }
  void OnGazeTrigger() override { OnGazeInput.Invoke(); }
  void OnGazeTriggerEnd() override { OnGazeInputEnd.Invoke(); }
};
