/*
 * Translates SDL events into calls on the shared input mapping, one event at a time.
 * HandleSdlInput picks the case by event type, using EngineKeyName for keys, ToButton for mouse
 * buttons and FingerPoint for touches. Positions are passed on in window points with y running
 * down, as SDL reports them, so any further conversion is left to the mapping.
 */
#include "desktop/input/sdl_input.h"

#include <map>

#include "frontend/input/input_mapping.h"

namespace desktop {

// Letters and digits are looked up by offset and the rest in the map. The names are string
// literals, so the returned pointer stays valid for the whole run.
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
  // SDL's letter and digit key codes are their ASCII values and so run without gaps: SDLK_c -
  // SDLK_a is 2, which gives "c".
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  auto it = kNames.find(key);
  return it == kNames.end() ? nullptr : it->second;
}

namespace {

// False for other buttons, such as the side ones, and *button is then left unset, so callers must
// check the result before reading it.
bool ToButton(Uint8 sdl, frontend::PointerButton* button) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: *button = frontend::PointerButton::Primary; return true;
    case SDL_BUTTON_RIGHT: *button = frontend::PointerButton::Secondary; return true;
    case SDL_BUTTON_MIDDLE: *button = frontend::PointerButton::Middle; return true;
    default: return false;
  }
}

// Scales SDL's fractions to the unit mouse events use: x = 0.5 in a window 800 points wide gives
// 400. The mapping's size must therefore match the window before touches arrive.
engine::Vector2 FingerPoint(const SDL_TouchFingerEvent& f, const frontend::InputMapping& mapping) {
  return {f.x * mapping.widthInPoints(), f.y * mapping.heightInPoints()};
}

}  // namespace

void HandleSdlInput(const SDL_Event& e, frontend::InputMapping& mapping) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key repeats its down event; dropping the repeats leaves one KeyDown for each press.
      if (e.key.repeat) break;
      if (const char* name = EngineKeyName(e.key.keysym.sym)) e.type == SDL_KEYDOWN ? mapping.KeyDown(name) : mapping.KeyUp(name);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      frontend::PointerButton button;
      // Without the SDL_TOUCH_MOUSEID test one finger would arrive twice, as a touch and as a
      // mouse press. The test here also guards button, which has no value until ToButton succeeds.
      if (e.button.which == SDL_TOUCH_MOUSEID || !ToButton(e.button.button, &button)) break;
      engine::Vector2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      e.type == SDL_MOUSEBUTTONDOWN ? mapping.ButtonDown(button, p) : mapping.ButtonUp(button, p);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // The second argument is the motion since the last event, passed along with the position so
      // that the mapping need not work it out.
      mapping.PointerMoved({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                           {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
      break;
    case SDL_FINGERDOWN:
      mapping.FingerDown(static_cast<std::uint64_t>(e.tfinger.fingerId), FingerPoint(e.tfinger, mapping));
      break;
    case SDL_FINGERMOTION:
      mapping.FingerMoved(static_cast<std::uint64_t>(e.tfinger.fingerId), FingerPoint(e.tfinger, mapping));
      break;
    case SDL_FINGERUP:
      mapping.FingerUp(static_cast<std::uint64_t>(e.tfinger.fingerId), FingerPoint(e.tfinger, mapping));
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event, which is a device index, the kind SDL_GameControllerOpen takes, not an
      // instance id. SDL sends a pad's events only once it is opened, and its sensors stay off
      // until enabled.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (pad && SDL_GameControllerHasSensor(pad, SDL_SENSOR_GYRO))
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_GYRO, SDL_TRUE);
      break;
    }
    case SDL_CONTROLLERSENSORUPDATE:
      // Other sensors, such as an accelerometer, share this event type, so their data must not
      // pass as a turning rate. SDL gives the gyroscope's in radians per second about x, y and z.
      if (e.csensor.sensor == SDL_SENSOR_GYRO)
        mapping.SensorGyroRate({e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]});
      break;
    default:
      break;
  }
}

}  // namespace desktop
