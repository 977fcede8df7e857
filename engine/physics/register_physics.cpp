/*
 * Registers Collider and BoxCollider under chained member names; enabled is bound to a getter and
 * setter, the rest to plain members.
 */
#include "engine/physics/register_physics.h"

#include "engine/physics/box_collider.h"

namespace engine {

void RegisterPhysicsComponents(Registry& r) {
  r.Add<Collider>()
      .Property("enabled", &Collider::enabled, &Collider::SetEnabled)
      .Field("isTrigger", &Collider::isTrigger);
  r.Add<BoxCollider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

}  // namespace engine
