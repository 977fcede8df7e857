#pragma once
// Calls into components the story drives but does not link against (the page's music, the 2D
// touch turner): by type, field and method names through the component registry, the same names
// content files use. A missing component, field or method is reported, never fatal.
#include <string>
#include <string_view>

namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

namespace story {

// The first component of the type (or a subtype) named `typeName` on `object`, else null.
engine::Component* ComponentNamed(const engine::GameObject& object, std::string_view typeName);
// The first component of that type anywhere in the world, inactive objects included.
engine::Component* FindComponentNamed(const engine::World& world, std::string_view typeName);
// Calls a method registered without argument; false (with an error line) when there is none.
bool CallMethodByName(engine::Component& component, std::string_view method);
// Sets a registered field from its content text form ("true", "7"); false (with an error line)
// when the field is unknown or the text does not fit it.
bool SetFieldByName(engine::Component& component, std::string_view field, const std::string& text);

}  // namespace story
