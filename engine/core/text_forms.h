#pragma once
// The text forms log lines use: a scene object is its name, a component "name (TypeName)", a bool
// "True"/"False", a float its shortest round-trip decimal form (0.072 -> "0.072", 1 -> "1").
#include <string>

namespace engine {

class Object;

std::string ToText(float value);
std::string ToText(double value);
std::string ToText(int value);
inline std::string ToText(bool value) { return value ? "True" : "False"; }
// "null" for none.
std::string ToText(const Object* object);

}  // namespace engine
