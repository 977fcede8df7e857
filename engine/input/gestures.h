#pragma once
// The scripted gestures behind InputSource::Tap, Drag and HoldKey. Each is stepped once per frame
// at step 2, before that frame's events are applied, and sends the events of that frame.
#include <string>

#include "engine/input/input_source.h"

namespace engine {

class Gesture {
 public:
  virtual ~Gesture() = default;
  // Sends this frame's events; false once the gesture is done (its last events are sent).
  virtual bool Step(InputSource& source, float deltaTime) = 0;

 protected:
  using Event = InputSource::Event;
  using Kind = InputSource::Kind;
  // A gesture owns its finger or key while it runs, so its events skip the public calls' checks.
  static void Send(InputSource& source, Event event) { source.Enqueue(std::move(event)); }
};

}  // namespace engine
