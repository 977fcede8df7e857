/*
 * Turns SDL events into calls on the engine's input source. Handle translates each event as it
 * arrives, and EndEvents, called once the frame's events are done, turns the right-button motion
 * gathered in dragMotion_ into a gyroscope rate. Mouse and fingers share one range of touch ids:
 * fingers_ holds the ids given to fingers, and mouseTouching_ marks 0 as taken by the left button.
 * Positions and drag rates depend on the size last given to SetScreen, so it has to follow every
 * resize.
 */
#include "desktop/input/input_mapping.h"

#include <set>

#include "engine/input/input_source.h"

namespace desktop {

// SDL's letter and digit keycodes are consecutive, so they index the arrays directly: SDLK_c -
// SDLK_a is 2, which gives "c". Other keys go through the map. The strings are static, so a caller
// may keep the pointer.
const char* EngineKeyName(SDL_Keycode key) {
  static const std::map<SDL_Keycode, const char*> kNames = {
      {SDLK_LEFT, "left"},         {SDLK_RIGHT, "right"},         {SDLK_UP, "up"},
      {SDLK_DOWN, "down"},         {SDLK_SPACE, "space"},         {SDLK_RETURN, "return"},
      {SDLK_KP_ENTER, "enter"},    {SDLK_ESCAPE, "escape"},       {SDLK_BACKSPACE, "backspace"},
      {SDLK_TAB, "tab"},           {SDLK_DELETE, "delete"},       {SDLK_INSERT, "insert"},
      {SDLK_HOME, "home"},         {SDLK_END, "end"},             {SDLK_PAGEUP, "page up"},
      {SDLK_PAGEDOWN, "page down"}, {SDLK_LSHIFT, "left shift"},  {SDLK_RSHIFT, "right shift"},
      {SDLK_LCTRL, "left ctrl"},   {SDLK_RCTRL, "right ctrl"},    {SDLK_LALT, "left alt"},
      {SDLK_RALT, "right alt"},    {SDLK_F1, "f1"},               {SDLK_F2, "f2"},
      {SDLK_F3, "f3"},             {SDLK_F4, "f4"},               {SDLK_F5, "f5"},
      {SDLK_F6, "f6"},             {SDLK_F7, "f7"},               {SDLK_F8, "f8"},
      {SDLK_F9, "f9"},             {SDLK_F10, "f10"},             {SDLK_F11, "f11"},
      {SDLK_F12, "f12"}};
  static const char* kLetters[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                     "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  auto it = kNames.find(key);
  return it == kNames.end() ? nullptr : it->second;
}

// Sizes that are zero or negative become 1, which keeps the divisions in EndEvents defined.
void InputMapping::SetScreen(int width, int height, float pixelsPerPoint) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// Window points have y down from the top, so y is scaled to pixels first and then taken from the
// height. With a height of 1440 and 2 pixels per point, (100, 50) becomes (200, 1340).
engine::Vector2 InputMapping::FromWindow(int x, int y) const {
  return {static_cast<float>(x) * pixelsPerPoint_, static_cast<float>(height_) - static_cast<float>(y) * pixelsPerPoint_};
}

engine::Vector2 InputMapping::FromTouch(float x, float y) const {
  return {x * static_cast<float>(width_), (1.0f - y) * static_cast<float>(height_)};
}

// Finds the touch id of an SDL finger, or with `make` assigns the lowest free one. If the mouse
// holds 0 and fingers hold 1 and 3, a new finger gets 2. Without `make` an unknown finger gives
// -1.
int InputMapping::FingerFor(SDL_FingerID id, bool make) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  if (!make) return -1;
  std::set<int> used;
  for (const auto& [sdl, mine] : fingers_) used.insert(mine);
  if (mouseTouching_) used.insert(0);
  int free = 0;
  while (used.count(free)) ++free;
  fingers_[id] = free;
  return free;
}

void InputMapping::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key repeats its down event; only the first one reaches the engine.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F12 && e.type == SDL_KEYDOWN) screenshotRequested_ = true;
      if (const char* name = EngineKeyName(e.key.keysym.sym))
        e.type == SDL_KEYDOWN ? input_.PressKey(name) : input_.ReleaseKey(name);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry these
      engine::Vector2 p = FromWindow(e.button.x, e.button.y);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        // The result is kept because a refused press must send neither moves nor a release
        // afterwards.
        if (down && !mouseTouching_) mouseTouching_ = input_.PointerDown(0, p);
        else if (!down && mouseTouching_) {
          input_.PointerUp(0, p);
          mouseTouching_ = false;
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
        int button = e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        down ? input_.MouseDown(button, p) : input_.MouseUp(button, p);
        if (button == 1) rightDragging_ = down;
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      engine::Vector2 p = FromWindow(e.motion.x, e.motion.y);
      mouseTouching_ ? input_.PointerMove(0, p) : input_.MouseMove(p);
      if (rightDragging_) {
        dragMotion_.x += static_cast<float>(e.motion.xrel) * pixelsPerPoint_;
        // SDL's yrel grows downwards, so it is subtracted to make upward motion positive.
        dragMotion_.y -= static_cast<float>(e.motion.yrel) * pixelsPerPoint_;
      }
      break;
    }
    case SDL_FINGERDOWN: {
      int id = FingerFor(e.tfinger.fingerId, true);
      // A refused touch gives its id back at once, and its later motion and release events find no
      // id and are ignored.
      if (!input_.PointerDown(id, FromTouch(e.tfinger.x, e.tfinger.y))) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_FINGERMOTION: {
      int id = FingerFor(e.tfinger.fingerId, false);
      if (id >= 0) input_.PointerMove(id, FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERUP: {
      int id = FingerFor(e.tfinger.fingerId, false);
      if (id >= 0) input_.PointerUp(id, FromTouch(e.tfinger.x, e.tfinger.y));
      fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      // SDL sends no sensor updates until the sensor is enabled.
      if (pad && SDL_GameControllerHasSensor(pad, SDL_SENSOR_GYRO))
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_GYRO, SDL_TRUE);
      break;
    }
    case SDL_CONTROLLERSENSORUPDATE:
      if (e.csensor.sensor == SDL_SENSOR_GYRO) {
        // From the first gyroscope report on, EndEvents returns at once and the drag no longer
        // sets the rate.
        gamepadGyro_ = true;
        input_.SetGyroRate({e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]});
      }
      break;
    default:
      break;
  }
}

void InputMapping::EndEvents(float deltaTime) {
  if (gamepadGyro_) return;
  constexpr float kPi = 3.14159265358979f;
  // Dragging 64 pixels right in a 1280 pixel wide window during 0.1 s gives -64 / 1280 * pi / 0.1,
  // about -1.57 radians per second about y. A zero deltaTime must not reach the division.
  if (rightDragging_ && deltaTime > 0) {
    input_.SetGyroRate({dragMotion_.y / static_cast<float>(height_) * kPi / deltaTime,
                        -dragMotion_.x / static_cast<float>(width_) * kPi / deltaTime, 0.0f});
    dragTurning_ = true;
  } else if (dragTurning_) {
    input_.SetGyroRate({0, 0, 0});  // once, so other sources of the rate (a script) are left alone
    dragTurning_ = false;
  }
  // Cleared even when no rate was set, so motion from this frame cannot count in the next.
  dragMotion_ = {};
}

// Reading clears the request, so one press of F12 is reported once.
bool InputMapping::TakeScreenshotRequest() {
  bool was = screenshotRequested_;
  screenshotRequested_ = false;
  return was;
}

}  // namespace desktop
