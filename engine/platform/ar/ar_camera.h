#pragma once
// The tracker's camera component, placed on the main camera. While one is enabled on an active
// object and the tracker is initialised, the tracker runs its camera device; poses of trackables
// are relative to this component's transform. Disabling it (or ending its object) stops the
// camera device.
#include "engine/core/component.h"

namespace engine {

class World;

class ArCamera : public Behaviour {
  ENGINE_COMPONENT(ArCamera, Behaviour)

 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The first of `world`'s enabled AR cameras, in the order they were enabled; null when none.
  static ArCamera* FirstEnabledIn(const World& world);
};

}  // namespace engine
