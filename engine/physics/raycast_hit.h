#pragma once
// One ray-cast hit. The collider is held weakly: a hit kept past the frame in which its collider
// is destroyed reports no collider, transform or object.
#include "engine/core/game_object.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace engine {

struct RaycastHit {
  Ref<Collider> colliderRef;
  Vector3 point;
  Vector3 normal;
  float distance = 0;

  Collider* collider() const { return colliderRef.get(); }
  Transform* transform() const {
    Collider* c = collider();
    return c ? c->transform() : nullptr;
  }
  GameObject* gameObject() const {
    Collider* c = collider();
    return c ? c->gameObject() : nullptr;
  }
};

}  // namespace engine
