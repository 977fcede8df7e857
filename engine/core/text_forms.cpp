/*
 * Formats numbers and objects as text, with destroyed objects reading the same as null pointers.
 */
#include "engine/core/text_forms.h"

#include <charconv>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

std::string ToText(float value) {
  // Large enough for any shortest form, as a double needs at most 24 characters, so the result's
  // error code is not consulted.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string ToText(double value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string ToText(int value) { return std::to_string(value); }

std::string ToText(const Object* object) {
  if (!object || !object->alive()) return "null";
  if (auto* c = dynamic_cast<const Component*>(object)) {
    // A component's own name is used only when it has no game object.
    const std::string& name = c->gameObject() ? c->gameObject()->name() : c->name();
    return name + " (" + c->GetType().name() + ")";
  }
  return object->name();
}

}  // namespace engine
