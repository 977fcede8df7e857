#pragma once
// Ray casts against the colliders of the current world (World::Current()). A collider takes part
// when it is enabled, its object is active in the hierarchy, and the object's layer is in the mask.
// The default mask is every layer but 2 ("Ignore Raycast"). Triggers are hit unless
// queriesHitTriggers is false or the call says otherwise. Rays starting inside a collider do not
// hit that collider. A ray with a zero direction, a negative or NaN maxDistance, or no current
// world hits nothing.
#include <limits>
#include <vector>

#include "engine/math/ray.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class World;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr int kDefaultRaycastLayers = ~LayerMask::Bit(LayerMask::kIgnoreRaycast);
  static constexpr int kAllLayers = LayerMask::kEverything;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Whether casts with QueryTriggerInteraction::UseGlobal hit triggers (default true).
  static inline bool queriesHitTriggers = true;

  // The nearest hit; false (hit untouched) when nothing is hit. Equal distances go to the
  // collider found first in hierarchy order.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
  }
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // The same against an explicit world.
  static std::vector<RaycastHit> RaycastAll(const World& world, const Ray& ray, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers);
  static bool Raycast(const World& world, const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers);
};

}  // namespace engine
