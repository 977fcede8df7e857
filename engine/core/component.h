#pragma once
// Components live on a scene object. Behaviours are components with lifecycle calls:
// creation (Awake) -> enable -> first frame (Start) -> Update / LateUpdate ... -> disable -> destroy.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object until attached.
  Component(const Component& other) : Object(other), keptAlive_(other.keptAlive_) {}
  ~Component() override = default;

  static Component* EngineDeclaredType();  // never defined: see kDeclaresEngineType
  static TypeInfo& StaticType() {
    static TypeInfo info("Component", nullptr);
    return info;
  }
  virtual const TypeInfo& GetType() const { return StaticType(); }
  // Copies this component's settings for Instantiate; null for components that cannot be copied.
  virtual std::unique_ptr<Component> CloneComponent() const = 0;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // True once the creation call ran (or, for plain components, once on a live active object).
  bool awoken() const { return awoken_; }

  // Holds something this component refers to without a typed field owning it (the template
  // behind a `{resource: …}` object reference), for as long as the component or its copies live.
  void KeepAlive(std::shared_ptr<const void> owner) {
    if (owner) keptAlive_.push_back(std::move(owner));
  }

 protected:
  // Engine components use this to react to being attached (a box collider takes the bounds of
  // the renderer already there). Runs before the creation call.
  virtual void OnAttached() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  std::vector<std::shared_ptr<const void>> keptAlive_;
  bool awoken_ = false;
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // A copy keeps the enabled flag and none of the lifecycle state.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  ~Behaviour() override = default;

  static Behaviour* EngineDeclaredType();  // never defined: see kDeclaresEngineType
  static TypeInfo& StaticType() {
    static TypeInfo info("Behaviour", &Component::StaticType());
    return info;
  }
  const TypeInfo& GetType() const override { return StaticType(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle calls; all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines. Starting one on an inactive object logs an error and returns an invalid handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Deferred calls of a method registered by name on this type.
  void Invoke(std::string_view method, float seconds);
  void InvokeRepeating(std::string_view method, float seconds, float repeatRate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

 private:
  friend class World;
  bool enabled_ = true;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable was the last of enable/disable to run
  bool startPending_ = false;
  uint32_t slot_ = UINT32_MAX;  // index in the world's behaviour list
};

}  // namespace engine

// The template members above are defined in game_object.h, which every user of them includes.
