#pragma once
// The base of everything the scene draws: an enabled flag, a place in the draw order (sorting
// layer and order within it), materials, and the drawn extent (local and world bounds).
//
// Materials: `materials` holds shared materials. material() gives this renderer its own copy of
// the first one on first use (named "<name> (Instance)") and keeps returning that copy, so
// changing it changes this renderer alone; sharedMaterial() and the list itself stay shared.
// A copied renderer (Instantiate) shares the list and makes its own copy again on first use.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/physics/local_bounds_source.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component, public LocalBoundsSource {
  ENGINE_ABSTRACT_COMPONENT(Renderer, Component)

 public:
  Renderer() = default;
  Renderer(const Renderer& other);

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  std::vector<std::shared_ptr<Material>> materials;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The first material, or null.
  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  // Replaces the first material (adds it to an empty list; null empties the first slot).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of the first material (a fresh default material when there is none).
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

  // Position of the sorting layer in the draw order (see SortingLayers).
  int sortingLayerValue() const;

  // World-space axis-aligned box around the local bounds under the object's transform.
  Bounds bounds() const;

 private:
  bool enabled_ = true;
  std::weak_ptr<Material> instance_;  // the copy material() made, while it is still first
};

}  // namespace engine
