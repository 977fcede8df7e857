#pragma once
// What a box collider measures itself from when it is added to an object that already draws
// something. Renderers implement it; physics sees only this interface, so physics never depends on
// rendering.
#include "engine/math/bounds.h"

namespace engine {

class LocalBoundsSource {
 public:
  virtual ~LocalBoundsSource() = default;
  // The drawn extent in the object's own space (before its transform).
  virtual Bounds localBounds() const = 0;
};

}  // namespace engine
