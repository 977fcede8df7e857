/*
 * Fires bindings wired in content and listeners added in code, looking up each binding's method by
 * name at call time. Invoke passes live targets to CallMethodByName, which handles game objects
 * itself and sends components through their type's method table.
 */
#include "engine/core/bindable_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

int BindableEvent::AddListener(std::function<void()> fn) {
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void BindableEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void BindableEvent::Invoke() const {
  // Both lists are copied before their loops, so a callee that adds or removes entries can't
  // invalidate the iteration. The listeners are copied only after the bindings have run, so one
  // added by a binding's method still runs in this call.
  auto bindings_copy = bindings;
  for (const auto& b : bindings_copy)
    if (Object* target = b.target.get()) CallMethodByName(*target, b.method, b.argument);
  auto listeners = listeners_;
  for (const auto& [id, fn] : listeners)
    if (fn) fn();
}

void BindableEvent::Remap(const IdRemap& map) {
  for (auto& b : bindings) {
    RemapRef(b.target, map);
    // An object argument inside the copied tree moves to the copy too, as the target does.
    if (const ObjectId* id = std::get_if<ObjectId>(&b.argument)) {
      auto it = map.find(id->packed());
      if (it != map.end()) b.argument = it->second->id();
    }
  }
}

bool CallMethodByName(Object& target, const std::string& method, const MethodArg& argument) {
  if (auto* go = dynamic_cast<GameObject*>(&target)) {
    if (method == "SetActive") {
      const bool* v = std::get_if<bool>(&argument);
      // An argument that holds no bool deactivates the object.
      go->SetActive(v ? *v : false);
      return true;
    }
    Log::Error("No method '" + method + "' on game object '" + go->name() + "'");
    return false;
  }
  if (auto* c = dynamic_cast<Component*>(&target)) {
    if (const MethodFn* fn = c->GetType().FindMethod(method)) {
      (*fn)(*c, argument);
      return true;
    }
    Log::Error("No method '" + method + "' on " + c->name() + " (" + c->GetType().name() + ")");
    return false;
  }
  return false;
}

}  // namespace engine
