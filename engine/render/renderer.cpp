/*
 * Keeps the first material slot and a weak reference to the private copy in step, and turns local
 * bounds into a world box. The slot owns the copy and the weak reference merely recognises it, so
 * once a different material sits in the slot, the next material() call copies that one.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/sorting_layer.h"

namespace engine {

// instance_ is not copied: with it, the new renderer would take the shared first material for its
// own, and both would change the same object.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      LocalBoundsSource(other),
      sortingLayerName(other.sortingLayerName),
      sortingOrder(other.sortingOrder),
      materials(other.materials),
      enabled_(other.enabled_) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials.empty())
    materials.push_back(std::move(material));
  else
    materials.front() = std::move(material);
}

std::shared_ptr<Material> Renderer::material() {
  auto own = instance_.lock();
  if (own && !materials.empty() && materials.front() == own) return own;
  std::shared_ptr<Material> base = sharedMaterial();
  own = base ? std::make_shared<Material>(*base) : std::make_shared<Material>();
  own->SetResourcePath("");  // the copy is not the resource it came from
  own->SetName((base ? base->name() : std::string("Default-Material")) + " (Instance)");
  SetSharedMaterial(own);
  instance_ = own;
  return own;
}

int Renderer::sortingLayerValue() const { return SortingLayers::ValueOf(sortingLayerName); }

Bounds Renderer::bounds() const {
  Bounds local = localBounds();
  const Transform* t = transform();
  if (!t) return local;
  // The eight corners under the full transform; their box is the world box.
  Vector3 lo = local.min(), hi = local.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z.
    Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vector3 p = t->TransformPoint(corner);
    // The first corner seeds the box, so the default value of out never stretches it.
    if (first) {
      out = Bounds(p, Vector3::zero());
      first = false;
    } else {
      out.Encapsulate(p);
    }
  }
  return out;
}

}  // namespace engine
