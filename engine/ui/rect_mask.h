#pragma once
// Shows the part of a UI below it only inside its own rectangle: a graphic below the mask is drawn,
// and takes pointers, only while its rectangle lies wholly inside the mask's (a scrolling list
// shows the rows that fit its viewport, and none that would stick out of it). Graphics on the
// mask's own object are not masked. Masks nest: a graphic must fit inside every enabled one above.
//
// Whole graphics, not clipped pixels: every front end draws the same without a clipping stage,
// and the same test decides what pointers can hit.
#include "engine/core/component.h"
#include "engine/math/rect.h"

namespace engine {

class Transform;

class RectMask : public Behaviour {
  ENGINE_COMPONENT(RectMask, Behaviour)

 public:
  // Whether `rect` (in the local space of `element`) lies inside `maskRect` (in the local space of
  // `mask`), both placed as their transforms stand now. A sliver of a unit is forgiven, so a row
  // that ends exactly on the mask's edge counts as inside.
  static bool Fits(const Transform& mask, const Rect& maskRect, const Transform& element, const Rect& rect);
};

}  // namespace engine
