#pragma once
// Events wired in content (a button's click): bindings of (target, method name, argument)
// resolved by name through the target's type, plus listeners added in code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace engine {

struct EventBinding {
  Ref<Object> target;  // a scene object or a component
  std::string method;
  MethodArg argument;
};

class BindableEvent {
 public:
  std::vector<EventBinding> bindings;

  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls the bindings in order, then the listeners (a snapshot). A binding whose target is gone
  // is skipped; one whose method does not exist logs an error.
  void Invoke() const;

  // Moves targets inside an instantiated tree to the copy's own objects.
  void Remap(const IdRemap& map);

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

// Calls a method by name on a scene object (the methods every scene object has, such as
// "SetActive") or a component; false with an error log line when there is no such method.
bool CallMethodByName(Object& target, const std::string& method, const MethodArg& argument);

}  // namespace engine
