#pragma once
// A scene object: name, tag, layer, own active flag, a transform and an ordered component list.
// It belongs to a world; a template object (a loaded resource tree) is never live and gets no
// lifecycle calls.
#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // False for template objects (resource trees), which never receive lifecycle calls.
  bool isLive() const { return live_; }
  bool dontDestroyOnLoad() const { return keepOnLoad_; }

  // Adds a component; its creation call runs at once when the object is live and active. Null when
  // that call destroyed it.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = As<T>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (T* t = As<T>(c.get()); t && !c->destroying_) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth first from this object; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same, appended to `out`, walking with the caller's `stack` (left empty): no allocation
  // once the two buffers have grown, for queries run every frame.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, std::vector<const GameObject*>& stack,
                               bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  Component* GetComponentByTypeName(std::string_view typeName) const;

 private:
  // The component as a T, or null. Types that declare their TypeInfo are matched along its chain
  // (pointer compares, no RTTI: these lookups run for every rect and graphic every frame);
  // interfaces and undeclared subclasses fall back to dynamic_cast. Checked builds compare both.
  template <class T>
  static T* As(Component* c) {
    if constexpr (kDeclaresEngineType<T> && std::is_base_of_v<Component, T>) {
      T* t = c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
      assert(t == dynamic_cast<T*>(c) && "a type's ENGINE_COMPONENT names a base it does not derive from directly");
      return t;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  friend class World;
  friend class Transform;
  GameObject(World* world, std::string name, bool live);

  World* world_;
  Transform* transform_ = nullptr;  // always components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached; kept by the world on activation and reparenting. A whole tree gets its new value
  // before any enable or disable call of it runs, so creation calls during a load or an
  // instantiate find objects the walk has not reached yet in their final state.
  bool activeInHierarchy_ = false;
  // The state whose enable or disable calls have been delivered; differs from activeInHierarchy_
  // only for objects a running activation walk has not reached.
  bool activeDelivered_ = false;
  bool live_;
  bool keepOnLoad_ = false;
  bool destroying_ = false;
};


template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i) {
    GameObject* child = transform_->GetChild(i)->gameObject();
    if (!includeInactive && !child->activeSelf()) continue;
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> stack;
  GetComponentsInChildren(out, stack, includeInactive);
  return out;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, std::vector<const GameObject*>& stack,
                                         bool includeInactive) const {
  stack.clear();
  stack.push_back(this);
  // Depth first, parent before children, children in sibling order.
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    if (!includeInactive && !go->activeSelf()) continue;
    go->GetComponents(out);
    for (int i = go->transform_->childCount() - 1; i >= 0; --i)
      stack.push_back(go->transform_->GetChild(i)->gameObject());
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
