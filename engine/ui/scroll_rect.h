#pragma once
// Scrolls its content up and down inside its own rectangle (the viewport) as the primary pointer
// drags over it. The content is anchored to the viewport's top with its pivot on its own top edge
// (a list that grows downwards); the scroll offset is its anchored y, from 0 (the top shown) to
// the content's height less the viewport's (0 when it fits). With a `step`, the offset moves in
// whole steps, so a list of rows that tall always rests on a row's edge.
//
// A drag starts with a press inside the viewport on nothing of another UI above it. Once it has
// moved `dragThreshold` pixels it is a scroll, not a tap: the button pressed at its start is let
// go without a click. Pair it with a RectMask on the same object so what is scrolled out is not
// shown.
#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour {
  ENGINE_COMPONENT(ScrollRect, Behaviour)

 public:
  Ref<RectTransform> content;
  float step = 0;              // content units; 0 scrolls smoothly
  float dragThreshold = 10;    // screen pixels

  // The furthest the content can scroll: its height less the viewport's, at least 0.
  float maxOffset() const;
  float offset() const;
  // Clamped to 0..maxOffset and, with a step, to whole steps.
  void SetOffset(float offset);
  bool dragging() const { return dragging_; }

  void Update() override;
  void OnDisable() override { dragging_ = false; }

 private:
  bool PointerOnViewport(Vector2 screenPoint, Vector2* local) const;

  bool dragging_ = false;
  bool scrolled_ = false;  // the drag has passed the threshold
  Vector2 pressPixels_;
  float pressLocalY_ = 0;
  float pressOffset_ = 0;
};

}  // namespace engine
