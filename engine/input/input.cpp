/*
 * Answers the app's reads of touches, mouse buttons, keys and gyroscope by forwarding them to the
 * current platform's InputSource. The source is looked up anew on each call and no input state is
 * kept here, so without a platform the reads give zero, false or an empty touch. Key reads go
 * through a name check first, and the same check guards the calls that put key events in.
 */
#include "engine/input/input.h"

#include <string>

#include "engine/core/log.h"
#include "engine/input/input_source.h"

namespace engine {

const char* ToText(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  // Reached only by a value outside the enumerators.
  return "Canceled";
}

// Matching is exact and case-sensitive: "a" passes, "A" does not. A lone "f" is settled here as a
// letter, before the function key test.
bool IsKeyName(std::string_view name) {
  if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    // Builds the number digit by digit: "f12" gives n = 1, then 1 * 10 + 2 = 12.
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    // Refusing a leading zero keeps one spelling per key; "f01" would otherwise pass as 1.
    return name[1] != '0' && n >= 1 && n <= 12;
  }
  static constexpr std::string_view kNamed[] = {
      "left",      "right",    "up",         "down",        "space",     "return",   "enter",
      "escape",    "backspace", "tab",       "delete",      "insert",    "home",     "end",
      "page up",   "page down", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
      "right alt"};
  for (std::string_view known : kNamed)
    if (name == known) return true;
  return false;
}

bool Gyroscope::enabled() const {
  InputSource* source = InputSource::Current();
  return source && source->gyroEnabled();
}

void Gyroscope::SetEnabled(bool enabled) const {
  // The flag lives in the source, so it cannot be set ahead of a platform.
  if (InputSource* source = InputSource::Current()) {
    source->SetGyroEnabled(enabled);
  } else {
    Log::Warning("Input.gyro.SetEnabled: no platform is running; nothing changed");
  }
}

Vector3 Gyroscope::rotationRate() const {
  InputSource* source = InputSource::Current();
  return source ? source->gyroRotationRate() : Vector3(0, 0, 0);
}

int Input::touchCount() {
  InputSource* source = InputSource::Current();
  return source ? static_cast<int>(source->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  InputSource* source = InputSource::Current();
  int count = source ? static_cast<int>(source->touches().size()) : 0;
  // With no source the count is 0, so any index fails here and the dereference below always has a
  // source.
  if (index < 0 || index >= count) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " is out of range (" + std::to_string(count) +
               (count == 1 ? " touch)" : " touches)"));
    return Touch{};
  }
  return source->touches()[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) {
  InputSource* source = InputSource::Current();
  // A button outside 0..2 reads as false in the source, without a log entry, unlike an unknown
  // key.
  return source && source->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  InputSource* source = InputSource::Current();
  return source && source->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  InputSource* source = InputSource::Current();
  return source && source->GetMouseButtonUp(button);
}

Vector3 Input::mousePosition() {
  InputSource* source = InputSource::Current();
  return source ? source->mousePosition() : Vector3(0, 0, 0);
}

namespace {

// The source to read a key from, or null (after reporting an unknown name).
InputSource* KeySource(std::string_view name) {
  InputSource* source = InputSource::Current();
  // The source is tested first because it keeps the record of names already reported; with no
  // platform an unknown name reads as false unreported.
  if (source && !IsKeyName(name)) {
    source->ReportUnknownKey(name);
    return nullptr;
  }
  return source;
}

}  // namespace

bool Input::GetKey(std::string_view name) {
  InputSource* source = KeySource(name);
  return source && source->GetKey(name);
}

bool Input::GetKeyDown(std::string_view name) {
  InputSource* source = KeySource(name);
  return source && source->GetKeyDown(name);
}

bool Input::GetKeyUp(std::string_view name) {
  InputSource* source = KeySource(name);
  return source && source->GetKeyUp(name);
}

}  // namespace engine
