#pragma once
// What an in-world or on-screen button implements to answer the gaze caster: the ray entered it,
// left it, and the trigger went down and up while it was gazed. The caster finds it on the object
// whose collider the ray hit (the first component implementing it, in list order).
#include "engine/core/callback.h"

class GazeResponder {
 public:
  virtual ~GazeResponder() = default;
  virtual void OnGazeEnter() = 0;
  virtual void OnGazeExit() = 0;
  virtual void OnGazeTrigger() = 0;
  virtual void OnGazeTriggerEnd() = 0;
};

// Parameterless notification of the caster (enter, exit, accepted press, accepted release).
class GazeEvent : public engine::Callback<> {};
