/*
 * Implements the parts of a scene object that change or search its state, leaving activation and
 * attachment to the world, which must therefore be non-null for them.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World* world, std::string name, bool live)
    : Object(std::move(name)), world_(world), live_(live) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->RefreshActivation(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  // Taken before ownership moves to the world, so the result can be checked after the creation
  // call.
  Ref<Component> added(component.get());
  world_->Attach(*this, std::move(component), true);
  return added.get();  // null when its creation call destroyed it
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    // Climbs the base types, so asking for "Behaviour" also finds a component derived from it.
    for (const TypeInfo* t = &c->GetType(); t; t = t->base())
      if (t->name() == typeName) return c.get();
  }
  return nullptr;
}

}  // namespace engine
