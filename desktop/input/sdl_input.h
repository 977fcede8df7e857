#pragma once
// SDL's events for the shared input mapping (frontend/input/input_mapping.h says what they mean):
// the mouse buttons and motion, fingers (SDL gives their places as fractions of the window), keys
// by engine name without SDL's auto-repeat, and a gamepad's gyroscope, switched on when the pad
// arrives. The mouse events SDL makes up for a finger are left out: the finger's own are there.
#include <SDL.h>

namespace frontend {
class InputMapping;
}

namespace desktop {

// The engine's name of a key, or null for a key it has none for.
const char* EngineKeyName(SDL_Keycode key);
// Hands one event to `mapping`; events that are not input are ignored.
void HandleSdlInput(const SDL_Event& event, frontend::InputMapping& mapping);

}  // namespace desktop
