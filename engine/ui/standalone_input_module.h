#pragma once
// The input module that sits beside an event system in scenes. The event system already reads the
// primary pointer and the fingers itself (see EventSystem), so the module adds no behaviour of its
// own; it exists so that scene files and app code can name the usual pair of components.
#include "engine/core/component.h"

namespace engine {

class StandaloneInputModule : public Behaviour {
  ENGINE_COMPONENT(StandaloneInputModule, Behaviour)
};

}  // namespace engine
