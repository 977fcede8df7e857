#pragma once
// SDL's events as the engine's input, for the frame that follows:
//   - the left mouse button is touch 0 and the primary pointer (button 0); the right and middle
//     buttons are mouse buttons 1 and 2;
//   - a touch screen's fingers are touches with ids of their own (the lowest id not in use);
//   - keys by their engine names ("left", "a", "escape", ...); Escape is the phone's back key;
//   - a gamepad's gyroscope is the gyroscope; without one, dragging with the right button held
//     turns it: a drag across the whole window width in one second is a rate of pi radians per
//     second about y (rightwards negative, as turning a phone to the right), across the height
//     about x (upwards positive);
//   - F12 asks for a screenshot.
// Positions are engine pixels: origin bottom left, y up, in drawable pixels.
#include <SDL.h>

#include <map>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class InputSource;
}

namespace desktop {

// The engine's name of a key, or null for a key it has none for.
const char* EngineKeyName(SDL_Keycode key);

class InputMapping {
 public:
  explicit InputMapping(engine::InputSource& input) : input_(input) {}

  // The drawable size and how many drawable pixels one window point is.
  void SetScreen(int width, int height, float pixelsPerPoint);
  void Handle(const SDL_Event& event);
  // After a frame's events: the gyroscope rate from the right-button drag of `deltaTime`.
  void EndEvents(float deltaTime);
  bool TakeScreenshotRequest();

 private:
  engine::Vector2 FromWindow(int x, int y) const;
  engine::Vector2 FromTouch(float x, float y) const;
  int FingerFor(SDL_FingerID id, bool make);

  engine::InputSource& input_;
  int width_ = 1;
  int height_ = 1;
  float pixelsPerPoint_ = 1;
  std::map<SDL_FingerID, int> fingers_;
  bool mouseTouching_ = false;
  bool rightDragging_ = false;
  bool dragTurning_ = false;  // the rate comes from the drag
  engine::Vector2 dragMotion_;  // pixels moved with the right button since the last frame
  bool gamepadGyro_ = false;
  bool screenshotRequested_ = false;
};

}  // namespace desktop
