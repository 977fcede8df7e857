#pragma once
// Stacks its child elements from its own top edge downwards, in sibling order: each active child
// with a RectTransform is anchored to the group's top, stretched across the group's width less the
// side padding, and keeps its own height. Inactive children take no room. The stack may reach
// below the group's own rectangle: a list inside a scrolling content area sizes that area itself.
//
// The children are placed in every late update (and by LayOutChildren), so rows added, removed,
// re-sorted or resized show in place by the time the frame is drawn.
#include "engine/core/component.h"

namespace engine {

class VerticalLayoutGroup : public Behaviour {
  ENGINE_COMPONENT(VerticalLayoutGroup, Behaviour)

 public:
  float paddingTop = 0;
  float paddingLeft = 0;
  float paddingRight = 0;
  float spacing = 0;  // between two children

  void LateUpdate() override { LayOutChildren(); }

  // Places the children now; returns the height they take from the top, padding included.
  float LayOutChildren();
};

}  // namespace engine
