/*
 * Translates pointer, finger, key and sensor events into calls on the engine's input source.
 * Positions go through ToEngine, which relies on the size given to SetScreen. Finger and mouse
 * presses share one set of touch ids, while a secondary-button drag gathers motion that EndEvents
 * turns into a gyroscope rate once per frame, after the frame's events.
 */
#include "frontend/input/input_mapping.h"

#include <set>

#include "engine/input/input_source.h"

namespace frontend {

// Values that are not positive become 1, since later code divides by all three.
void InputMapping::SetScreen(int width, int height, float pixelsPerPoint) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// With a height of 1200 and 2 pixels per point, (100, 50) becomes (200, 1100).
engine::Vector2 InputMapping::ToEngine(engine::Vector2 point) const {
  return {point.x * pixelsPerPoint_, static_cast<float>(height_) - point.y * pixelsPerPoint_};
}

int InputMapping::FingerFor(std::uint64_t finger, bool make) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!make) return -1;
  std::set<int> used;
  for (const auto& [theirs, mine] : fingers_) used.insert(mine);
  // The mouse's touch is not in `fingers_`, so its id 0 is reserved here: a first finger then gets
  // 1.
  if (mouseTouching_) used.insert(0);
  int free = 0;
  while (used.count(free)) ++free;
  fingers_[finger] = free;
  return free;
}

void InputMapping::KeyDown(std::string_view name) {
  if (name == "f12") screenshotRequested_ = true;
  input_.PressKey(name);  // refuses a name it does not know
}

void InputMapping::KeyUp(std::string_view name) {
  input_.ReleaseKey(name);
}

void InputMapping::Button(PointerButton button, engine::Vector2 point, bool down) {
  engine::Vector2 p = ToEngine(point);
  if (button == PointerButton::Primary) {
    if (down && !mouseTouching_) {
      // Keeps whether the press was accepted, so a refused one sends no touch moves or release
      // later.
      mouseTouching_ = input_.PointerDown(0, p);
    } else if (!down && mouseTouching_) {
      input_.PointerUp(0, p);
      mouseTouching_ = false;
    }
    return;
  }
  int index = button == PointerButton::Secondary ? 1 : 2;
  down ? input_.MouseDown(index, p) : input_.MouseUp(index, p);
  if (button == PointerButton::Secondary) secondaryDragging_ = down;
}

void InputMapping::ButtonDown(PointerButton button, engine::Vector2 point) { Button(button, point, true); }
void InputMapping::ButtonUp(PointerButton button, engine::Vector2 point) { Button(button, point, false); }

void InputMapping::PointerMoved(engine::Vector2 point, engine::Vector2 motion) {
  engine::Vector2 p = ToEngine(point);
  mouseTouching_ ? input_.PointerMove(0, p) : input_.MouseMove(p);
  if (secondaryDragging_) {
    dragMotion_.x += motion.x * pixelsPerPoint_;
    // Window y grows downwards, so the sign turns to make upward motion positive.
    dragMotion_.y -= motion.y * pixelsPerPoint_;
  }
}

void InputMapping::FingerDown(std::uint64_t finger, engine::Vector2 point) {
  int id = FingerFor(finger, true);
  // A refused finger gives its id back, and its later moves and release are ignored.
  if (!input_.PointerDown(id, ToEngine(point))) fingers_.erase(finger);
}

void InputMapping::FingerMoved(std::uint64_t finger, engine::Vector2 point) {
  int id = FingerFor(finger, false);
  if (id >= 0) input_.PointerMove(id, ToEngine(point));
}

void InputMapping::FingerUp(std::uint64_t finger, engine::Vector2 point) {
  int id = FingerFor(finger, false);
  if (id >= 0) input_.PointerUp(id, ToEngine(point));
  fingers_.erase(finger);
}

void InputMapping::SensorGyroRate(engine::Vector3 rate) {
  sensorGyro_ = true;
  input_.SetGyroRate(rate);
}

// Dragging 100 pixels right in a 1000 pixel wide window during 0.1 s gives -100 / 1000 * pi / 0.1,
// or -pi radians per second about y.
void InputMapping::EndEvents(float deltaTime) {
  if (sensorGyro_) return;
  constexpr float kPi = 3.14159265358979f;
  if (secondaryDragging_ && deltaTime > 0) {
    input_.SetGyroRate({dragMotion_.y / static_cast<float>(height_) * kPi / deltaTime,
                        -dragMotion_.x / static_cast<float>(width_) * kPi / deltaTime, 0.0f});
    dragTurning_ = true;
  } else if (dragTurning_) {
    input_.SetGyroRate({0, 0, 0});  // once, so other sources of the rate (a script) are left alone
    dragTurning_ = false;
  }
  dragMotion_ = {};
}

// Reading clears the request, so several presses between two calls count as one.
bool InputMapping::TakeScreenshotRequest() {
  bool was = screenshotRequested_;
  screenshotRequested_ = false;
  return was;
}

}  // namespace frontend
