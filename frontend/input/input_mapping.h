#pragma once
// A front end's input events as the engine's input, for the frame that follows. Each backend turns
// its own events (SDL's on the desktop, the page's in the browser) into these calls, with
// positions in window points (origin top left, y down, as both give them); what they mean is
// decided here once:
//   - the primary button (the left mouse button) is touch 0 and the primary pointer (button 0);
//     the secondary and middle buttons are mouse buttons 1 and 2;
//   - a touch screen's fingers are touches with ids of their own (the lowest id not in use);
//   - keys by their engine names ("left", "a", "escape", ...); "escape" is the phone's back key,
//     so a backend gives its back key that name;
//   - a motion sensor's rate (a gamepad's gyroscope, a phone's) is the gyroscope; without one,
//     dragging with the secondary button held turns it: a drag across the whole window width in
//     one second is a rate of pi radians per second about y (rightwards negative, as turning a
//     phone to the right), across the height about x (upwards positive);
//   - "f12" asks for a screenshot.
// Positions become engine pixels: origin bottom left, y up, in drawable pixels.
#include <cstdint>
#include <map>
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class InputSource;
}

namespace frontend {

enum class PointerButton { Primary, Secondary, Middle };

class InputMapping {
 public:
  explicit InputMapping(engine::InputSource& input) : input_(input) {}

  // The drawable size and how many drawable pixels one window point is.
  void SetScreen(int width, int height, float pixelsPerPoint);
  // The window's size in points (what a backend scales positions given as fractions by).
  float widthInPoints() const { return static_cast<float>(width_) / pixelsPerPoint_; }
  float heightInPoints() const { return static_cast<float>(height_) / pixelsPerPoint_; }

  // A key by its engine name; a name the engine does not know is ignored. Auto-repeat is the
  // backend's to drop: every call is a press or a release.
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  void ButtonDown(PointerButton button, engine::Vector2 point);
  void ButtonUp(PointerButton button, engine::Vector2 point);
  // The mouse moved to `point`, `motion` points since its last move.
  void PointerMoved(engine::Vector2 point, engine::Vector2 motion);
  // A finger, by the backend's own id for it (any number, stable while it touches).
  void FingerDown(std::uint64_t finger, engine::Vector2 point);
  void FingerMoved(std::uint64_t finger, engine::Vector2 point);
  void FingerUp(std::uint64_t finger, engine::Vector2 point);
  // A motion sensor's rate, radians per second about x, y, z; from then on it alone turns the
  // gyroscope.
  void SensorGyroRate(engine::Vector3 rate);
  // After a frame's events: the gyroscope rate from the secondary-button drag of `deltaTime`.
  void EndEvents(float deltaTime);
  bool TakeScreenshotRequest();

 private:
  engine::Vector2 ToEngine(engine::Vector2 point) const;
  int FingerFor(std::uint64_t finger, bool make);
  void Button(PointerButton button, engine::Vector2 point, bool down);

  engine::InputSource& input_;
  int width_ = 1;
  int height_ = 1;
  float pixelsPerPoint_ = 1;
  std::map<std::uint64_t, int> fingers_;
  bool mouseTouching_ = false;
  bool secondaryDragging_ = false;
  bool dragTurning_ = false;    // the rate comes from the drag
  engine::Vector2 dragMotion_;  // pixels moved with the secondary button since the last frame
  bool sensorGyro_ = false;
  bool screenshotRequested_ = false;
};

}  // namespace frontend
