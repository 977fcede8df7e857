#pragma once
// Keeps a UI element clear of the screen's safe-area insets (a notch, rounded corners, a gesture
// bar). The element's anchors as authored are read as fractions of the safe area rather than of
// the whole screen: a button anchored to the top right corner sits in the safe area's top right
// corner, a bar stretched across the bottom stretches across the safe area's width above the
// gesture bar. Pivot, size and position stay as authored.
//
// Meant for the elements whose parent covers the screen: a root screen-space canvas that covers
// it, or an element laid exactly over one (a full-screen page, anchors at the corners and no
// offsets), so backgrounds stay full-screen while what they hold keeps clear. Below anything else
// (a world-space canvas, a camera canvas showing part of the screen, a smaller element, an element
// itself fitted) the authored anchors stand. Checked every frame before the canvas lays out, so a turn
// of the phone or a resized window takes effect in the same frame. Anchors changed by someone else
// (a portrait layout, code) become the new authored ones: list this component after one that sets
// anchors, so it sees them first.
#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Canvas;
class RectTransform;

// The screen's safe area as a part of a root canvas's rectangle, both corners in 0..1: the whole
// (0,0)-(1,1) for a canvas that does not cover the screen to the pixel (a world-space canvas, a
// camera canvas showing part of the screen, a canvas that is not a root). For what must place
// itself by the safe area rather than by its anchors: a panel that slides in from an edge.
Rect SafeAreaOfCanvas(const Canvas& canvas);

class SafeAreaFitter : public Behaviour {
  ENGINE_COMPONENT(SafeAreaFitter, Behaviour)

 public:
  void Awake() override { Fit(); }
  void Update() override { Fit(); }

  // The safe area as a part of the element's parent, both corners in 0..1: the whole (0,0)-(1,1)
  // where the element is not fitted.
  Rect FittedArea() const;
  // Places the anchors for the safe area now.
  void Fit();

 private:
  bool fitted_ = false;
  Vector2 authoredMin_, authoredMax_;  // as the content or another component set them
  Vector2 writtenMin_, writtenMax_;    // what Fit last wrote
};

}  // namespace engine
