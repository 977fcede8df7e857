/*
 * Answers ray casts by testing a world's colliders one after another. ForEachEntry gathers them,
 * drops those that Participates refuses and calls back for each one the ray enters. Raycast keeps
 * the nearest entry, and RaycastAll keeps them all and sorts them. The overloads without a world
 * use World::Current() and report no hit when it is null.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {

bool Participates(const Collider& c, int layerMask, QueryTriggerInteraction triggers) {
  if (!c.enabled()) return false;
  const GameObject* go = c.gameObject();
  // Contains checks the range first, so a layer outside 0..31 is refused even when every mask bit
  // is set.
  if (!go || !go->activeInHierarchy() || !LayerMask(layerMask).Contains(go->layer())) return false;
  if (c.isTrigger) {
    // Collide overrides the global switch; queriesHitTriggers matters only under UseGlobal.
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    if (!hitTriggers) return false;
  }
  return true;
}

// Calls fn(collider, entry) for every participating collider the ray enters, in hierarchy order.
template <class Fn>
void ForEachEntry(const World& world, const Ray& ray, float maxDistance, int layerMask,
                  QueryTriggerInteraction triggers, Fn&& fn) {
  // The negated >= also catches a NaN distance, so a cast that cannot hit ends before the world is
  // searched.
  if (!(maxDistance >= 0.0f) || ray.direction() == Vector3::zero()) return;
  // Gaze and taps cast every frame: the candidates go into buffers kept between casts. The
  // callbacks only record hits, so no cast runs inside another and the buffers are never shared.
  static thread_local std::vector<Collider*> colliders;
  // Each thread has its own pair. A callback that cast again would reuse colliders while the loop
  // below is still walking it.
  static thread_local std::vector<const GameObject*> stack;
  world.FindObjectsOfType(colliders, stack);
  for (Collider* c : colliders) {
    if (!Participates(*c, layerMask, triggers)) continue;
    Collider::RayEntry entry;
    if (c->IntersectRay(ray, maxDistance, entry)) fn(*c, entry);
  }
}

RaycastHit MakeHit(Collider& c, const Collider::RayEntry& entry) {
  RaycastHit hit;
  hit.colliderRef = Ref<Collider>(&c);
  hit.point = entry.point;
  hit.normal = entry.normal;
  hit.distance = entry.distance;
  return hit;
}

}  // namespace

bool Physics::Raycast(const World& world, const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  bool found = false;
  RaycastHit best;
  ForEachEntry(world, ray, maxDistance, layerMask, triggers, [&](Collider& c, const Collider::RayEntry& e) {
    // The strict < keeps the earlier collider on a tie: distances 5, 3, 3 in hierarchy order pick
    // the second.
    if (!found || e.distance < best.distance) {
      best = MakeHit(c, e);
      found = true;
    }
  });
  // On a miss the caller's hit keeps its old contents, so read it only after a true result.
  if (found) hit = best;
  return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const World& world, const Ray& ray, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  ForEachEntry(world, ray, maxDistance, layerMask, triggers,
               [&](Collider& c, const Collider::RayEntry& e) { hits.push_back(MakeHit(c, e)); });
  // The stable sort leaves equal distances in hierarchy order, so the first element is the same
  // collider that Raycast would pick.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  const World* world = World::Current();
  return world && Raycast(*world, ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  const World* world = World::Current();
  if (!world) return {};
  return RaycastAll(*world, ray, maxDistance, layerMask, triggers);
}

}  // namespace engine
