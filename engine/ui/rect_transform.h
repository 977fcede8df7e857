#pragma once
// The rectangle of a UI element, kept beside the object's Transform. The rectangle lives in the
// object's local space with the pivot at the origin; its size follows the parent's rectangle
// through the anchors:
//
//   size           = parentRect.size * (anchorMax - anchorMin) + sizeDelta
//   rect()         = (-pivot * size, size)
//   localPosition  = parentRect.min + parentRect.size * lerp(anchorMin, anchorMax, pivot)
//                    + anchoredPosition                                  (x and y; z is the Transform's)
//
// The parent rectangle is the parent object's RectTransform; a root screen-space canvas takes the
// screen (see Canvas); anything else has none (a zero rectangle at the origin).
//
// The Transform's local position and the anchored position are kept consistent both ways: setting
// the anchored position (or anchors, pivot, offsets) moves the Transform at once; moving the
// Transform (local or world position, reparenting) changes the anchored position the next time it
// is read. When the parent's rectangle changes size the anchored position is kept and the
// Transform moves, so anchored elements stay where their anchors put them (a canvas runs this for
// all its elements once per frame; any read does it for one element on demand).
//
// Added to an object, the element keeps its place: the anchored position starts as what the
// Transform's position is relative to the anchors. While the object is a template (a loaded
// resource tree, before it is made live or copied) the anchored position is what counts, and the
// Transform follows it; a live copy starts from its original's anchored position under whatever
// parent it gets. So content may place an element by its transform position or by
// anchoredPosition (which, given too, wins).
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform, Component)

 public:
  RectTransform() = default;
  // The copy takes the original's anchored position as it is now; its Transform follows it once
  // the copy is live, under whatever parent it gets.
  RectTransform(const RectTransform& other);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(const Vector2& v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& v);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& v);
  // The rectangle's corners relative to the anchors: offsetMin = lower left, offsetMax = upper right.
  Vector2 offsetMin() const;
  void SetOffsetMin(const Vector2& v);
  Vector2 offsetMax() const;
  void SetOffsetMax(const Vector2& v);

  enum class Axis { Horizontal, Vertical };
  // Makes the rectangle `size` long on the axis, keeping anchors and pivot.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Local-space rectangle, pivot at the origin.
  Rect rect() const;
  // World-space corners: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners() const;

  // The parent object's RectTransform, or null.
  RectTransform* parentRectTransform() const;
  // The Canvas on this same object, or null.
  Canvas* ownCanvas() const;
  // The root screen-space canvas on this same object, which sizes and places it; null otherwise.
  Canvas* drivingCanvas() const;

  // Brings the Transform and the anchored position into agreement (see the top of this file).
  // Cheap; readers call it themselves.
  void Sync() const;
  // Sync on this element's ancestors (top first) and then on it, so its world placement is current.
  void SyncChain() const;
  // Sync, then rect(), for walks that go parents first: `parentRect` is the parent element's
  // rect() as it stands (a zero rectangle when there is no parent element), so nothing above is
  // looked at again. A canvas's layout hands each element's result down to its children.
  Rect SyncUnder(const Rect& parentRect) const;

 protected:
  void OnAttached() override;

 private:
  Rect ParentRect() const;
  Rect RectUnder(const Rect& parentRect) const;
  void SyncWith(const Rect& parentRect) const;
  // The parent element and own canvas looked up again once the hierarchy has changed.
  void RefreshLookups() const;
  Vector2 AnchorReference(const Rect& parentRect) const;
  void WriteLocalPosition(const Rect& parentRect) const;
  void Remember(const Rect& parentRect) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_;

  // What the Transform and the layout looked like at the last agreement.
  mutable bool synced_ = false;  // live: moves of the Transform count; before, anchoredPosition_ wins
  mutable Vector2 lastLocal_;
  mutable Rect lastParentRect_;
  mutable Vector2 lastAnchorMin_, lastAnchorMax_, lastPivot_;

  // Good while HierarchyVersion stands at lookupVersion_ (0: never looked up; copies start so).
  mutable uint64_t lookupVersion_ = 0;
  mutable RectTransform* parentElement_ = nullptr;
  mutable Canvas* ownCanvas_ = nullptr;
};

}  // namespace engine
