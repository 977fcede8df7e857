#pragma once
// What the app reads of the user's input in the current frame: touches, the primary pointer, keys
// by name and the gyroscope. Everything here is the state made visible at step 2 of the frame and
// stays the same for the rest of it (InputSource, input_source.h, is where events go in).
//
// Screen positions are pixels, origin at the bottom left, y up. On a touch screen the primary
// finger (the one that touched first while no other primary finger was down) also acts as mouse
// button 0 and moves mousePosition, so pointer code works with mouse and touch alike.
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* ToText(TouchPhase phase);  // "Began", "Moved", ...

struct Touch {
  int fingerId = -1;
  TouchPhase phase = TouchPhase::Canceled;
  Vector2 position;
  // Movement since the previous frame; zero in the frame the touch began.
  Vector2 deltaPosition;
};

// A handle on the current platform's gyroscope. The rate is reported only while enabled (zero
// otherwise), in radians per second about x, y and z.
class Gyroscope {
 public:
  bool enabled() const;
  void SetEnabled(bool enabled) const;
  Vector3 rotationRate() const;
};

// Key names: "a".."z", "0".."9", "left", "right", "up", "down", "space", "return", "enter",
// "escape", "backspace", "tab", "delete", "insert", "home", "end", "page up", "page down",
// "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1".."f12".
bool IsKeyName(std::string_view name);

// Static facade over the current platform's InputSource. With no platform running nothing is
// touched, pressed or held. An unknown key name or touch index is an error (logged once per name,
// each time per index) and reads as false or as an empty touch.
struct Input {
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetMouseButton(int button);      // held (0 left, 1 right, 2 middle)
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vector3 mousePosition();              // z = 0
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static Gyroscope gyro() { return {}; }
};

}  // namespace engine
