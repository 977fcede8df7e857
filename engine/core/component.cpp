/*
 * Gives components access to their object and world, and behaviours their enabled state, routines
 * and deferred calls. Lookups go through gameObject_, so a detached component yields null or an
 * empty tag. The world holds the routines and named calls; the methods here check preconditions
 * and forward with this behaviour as the owner.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }

const std::string& Component::tag() const {
  static const std::string none;
  return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  GameObject* go = gameObject();
  // Before the creation call, or off a live object, only the flag changes and no callback runs
  // here.
  if (!go || !go->isLive() || !awoken()) return;
  // enableDelivered_ keeps the callbacks paired: enabling under an inactive parent delivers
  // nothing, so disabling again stays silent too. It flips before the callback, so a
  // SetEnabled(false) made inside OnEnable still gets its OnDisable.
  if (enabled && go->activeInHierarchy() && !enableDelivered_) {
    enableDelivered_ = true;
    OnEnable();
  } else if (!enabled && enableDelivered_) {
    enableDelivered_ = false;
    OnDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  const GameObject* go = gameObject();
  return enabled_ && go && go->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Destroyed in this same call (its memory lives on until the walk ends): nothing may run on it.
  if (!alive()) return {};
  GameObject* go = gameObject();
  if (!go || !go->isLive() || !go->activeInHierarchy()) {
    Log::Error("Routine couldn't be started because the game object '" + (go ? go->name() : std::string()) +
               "' is inactive!");
    return {};
  }
  return go->world()->routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->routines().Stop(handle, this);
}

void Behaviour::StopAllRoutines() {
  if (World* w = world()) w->routines().StopAll(this);
}

// With a repeat rate of 0, DeferredCalls runs the entry once and drops it.
void Behaviour::Invoke(std::string_view method, float seconds) { InvokeRepeating(method, seconds, 0.0f); }

void Behaviour::InvokeRepeating(std::string_view method, float seconds, float repeatRate) {
  World* w = world();
  if (!w) return;
  w->deferredCalls().Schedule(*this, method, w->timeAsDouble() + seconds, repeatRate);
}

void Behaviour::CancelInvoke(std::string_view method) {
  // DeferredCalls takes an empty name to mean every call of the owner, so it is refused here; the
  // overload without a name passes it deliberately.
  if (method.empty()) return;
  if (World* w = world()) w->deferredCalls().Cancel(*this, method);
}

void Behaviour::CancelInvoke() {
  if (World* w = world()) w->deferredCalls().Cancel(*this, {});
}

bool Behaviour::IsInvoking(std::string_view method) const {
  World* w = world();
  return w && !method.empty() && w->deferredCalls().IsPending(*this, method);
}

bool Behaviour::IsInvoking() const {
  World* w = world();
  return w && w->deferredCalls().IsPending(*this, {});
}

}  // namespace engine
