/*
 * Keeps an element's anchored position and its Transform in agreement and derives its rectangle
 * from the parent's. Each sync compares the Transform, parent rectangle, anchors and pivot with
 * the values stored by Remember, to tell which side changed and must be followed. Reads sync
 * first, and setters that affect placement sync around their change. Sizes are not stored: rect()
 * works them out up the parent chain until a driving canvas or an element without a parent
 * element.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/hierarchy_version.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_) {
  // The original may have been moved since it last agreed with its Transform.
  other.Sync();
  // Read after the Sync, which may change it. synced_ keeps its default of false, so the copy's
  // first sync moves its Transform rather than reading it.
  anchoredPosition_ = other.anchoredPosition_;
}

void RectTransform::OnAttached() {
  Transform* t = transform();
  if (!t) return;
  Rect parentRect = ParentRect();
  // The reverse of WriteLocalPosition, so the object does not move when the element is added.
  anchoredPosition_ = Vector2(t->localPosition()) - AnchorReference(parentRect);
  Remember(parentRect);
  synced_ = gameObject()->isLive();
}

void RectTransform::RefreshLookups() const {
  const uint64_t now = HierarchyVersion::current();
  if (lookupVersion_ == now) return;
  Transform* t = transform();
  Transform* parent = t ? t->parent() : nullptr;
  // Only the direct parent counts: a plain object in between cuts the element off from any
  // rectangle higher up.
  parentElement_ = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  ownCanvas_ = GetComponent<Canvas>();
  lookupVersion_ = now;
}

RectTransform* RectTransform::parentRectTransform() const {
  RefreshLookups();
  return parentElement_;
}

Canvas* RectTransform::ownCanvas() const {
  RefreshLookups();
  return ownCanvas_;
}

Canvas* RectTransform::drivingCanvas() const {
  Canvas* canvas = ownCanvas();
  // A nested or world-space canvas yields null, so its element is laid out by its anchors like any
  // other.
  return canvas && canvas->isRootCanvas() && canvas->effectiveRenderMode() != RenderMode::WorldSpace
             ? canvas
             : nullptr;
}

Rect RectTransform::ParentRect() const {
  RectTransform* parent = parentRectTransform();
  return parent ? parent->rect() : Rect();
}

// The point in the parent's rectangle that the anchored position is measured from. With a parent
// at min (-400, -300) and size (800, 600), both anchors at (1, 1) give (400, 300), while anchors 0
// to 1 with a centred pivot give (0, 0).
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return parentRect.min() + Vector2::Scale(parentRect.size(), anchor);
}

void RectTransform::WriteLocalPosition(const Rect& parentRect) const {
  Transform* t = transform();
  Vector2 xy = AnchorReference(parentRect) + anchoredPosition_;
  Vector3 local = t->localPosition();
  if (local.x != xy.x || local.y != xy.y) t->SetLocalPosition({xy.x, xy.y, local.z});
}

// Must follow any write to the Transform, as it reads the position back; otherwise the next sync
// would take the element's own write for an outside move.
void RectTransform::Remember(const Rect& parentRect) const {
  lastLocal_ = Vector2(transform()->localPosition());
  lastParentRect_ = parentRect;
  lastAnchorMin_ = anchorMin_;
  lastAnchorMax_ = anchorMax_;
  lastPivot_ = pivot_;
}

void RectTransform::Sync() const {
  if (!transform() || drivingCanvas()) return;  // a root screen-space canvas is placed by its Canvas
  SyncWith(ParentRect());
}

Rect RectTransform::SyncUnder(const Rect& parentRect) const {
  if (drivingCanvas()) return rect();
  if (transform()) SyncWith(parentRect);
  return RectUnder(parentRect);
}

// An outside move is tested first and wins over a layout change made in the same interval. Without
// one, the anchored position holds: at right anchor 1 with x = -10, a centred parent growing from
// 800 to 1000 wide moves the Transform from 390 to 490.
void RectTransform::SyncWith(const Rect& parentRect) const {
  Transform* t = transform();
  if (!synced_) {
    // Template or fresh copy: the anchored position decides.
    WriteLocalPosition(parentRect);
    Remember(parentRect);
    // Stays false on a template, so every sync there rewrites the Transform from the anchored
    // position.
    synced_ = gameObject()->isLive();
    return;
  }
  Vector2 local(t->localPosition());
  if (local != lastLocal_) {
    // Someone moved the Transform: the element is where they put it.
    anchoredPosition_ = local - AnchorReference(parentRect);
  } else if (parentRect != lastParentRect_ || anchorMin_ != lastAnchorMin_ || anchorMax_ != lastAnchorMax_ ||
             pivot_ != lastPivot_) {
    WriteLocalPosition(parentRect);
  }
  Remember(parentRect);
}

void RectTransform::SyncChain() const {
  // Top first, walking back down the call stack: the hit test runs this for every graphic under
  // the pointer every frame, and a list of the chain would be an allocation each time.
  if (const RectTransform* parent = parentRectTransform()) {
    parent->SyncChain();
  } else if (Canvas* canvas = drivingCanvas()) {
    canvas->PlaceCanvas();
  }
  Sync();
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
  Sync();
  anchoredPosition_ = v;
  if (!transform()) return;
  Rect parentRect = ParentRect();
  // A driving canvas places its own Transform, so only the stored value changes there.
  if (!drivingCanvas()) WriteLocalPosition(parentRect);
  Remember(parentRect);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  // Takes in a pending outside move under the old anchors; the second Sync then moves the
  // Transform for the new ones. With only the latter, the move would be measured against the new
  // anchors. The next two setters rely on the same order.
  Sync();
  anchorMin_ = v;
  Sync();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  Sync();
  anchorMax_ = v;
  Sync();
}

void RectTransform::SetPivot(const Vector2& v) {
  Sync();
  pivot_ = v;
  Sync();
}

// Needs no sync, as the size delta plays no part in the local position.
void RectTransform::SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  // Read before sizeDelta_ changes, since it depends on it. With offsets -50 and 50 and a centred
  // pivot, setting the minimum to -30 gives size delta 80 and position 10, so the maximum stays at
  // 50.
  Vector2 max = offsetMax();
  sizeDelta_ = max - v;
  SetAnchoredPosition(v + Vector2::Scale(sizeDelta_, pivot_));
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 min = offsetMin();
  sizeDelta_ = v - min;
  SetAnchoredPosition(min + Vector2::Scale(sizeDelta_, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 parentSize = ParentRect().size();
  // Removes the part the anchors already stretch: in a parent 800 wide with anchors 0 to 1, a size
  // of 200 needs a delta of -600.
  sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
}

Rect RectTransform::rect() const {
  if (Canvas* canvas = drivingCanvas()) {
    Vector2 size = canvas->canvasSize();
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  }
  return RectUnder(ParentRect());
}

Rect RectTransform::RectUnder(const Rect& parentRect) const {
  // Parent width 800, anchors 0.25 to 0.75 and delta 20 give 420, starting at x = -210 for a
  // centred pivot.
  Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners{};
  Transform* t = transform();
  if (!t) return corners;
  // The corners pass through the ancestors' Transforms too, so the whole chain must be current
  // first.
  SyncChain();
  Rect r = rect();
  corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0});
  corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0});
  corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0});
  return corners;
}

}  // namespace engine
