/*
 * Squeezes an element's anchors into the part of the screen that is free of cutouts and system
 * bars. Fit remembers the authored anchors, asks FittedArea for the usable part as fractions of
 * the canvas, and writes the authored anchors mapped into it. Where the parent does not cover the
 * screen, the area is the whole 0..1 square and the authored anchors come back unchanged.
 */
#include "engine/ui/safe_area_fitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// A root canvas covers the screen when its pixels are the screen's, to the pixel.
bool CoversScreen(const Canvas& canvas, float width, float height) {
  if (canvas.effectiveRenderMode() == RenderMode::WorldSpace) return false;
  const Vector2 pixels = canvas.pixelSize();
  return std::fabs(pixels.x - width) <= 1 && std::fabs(pixels.y - height) <= 1;
}

// An element laid exactly over its parent: anchors at the corners, no offsets.
bool CoversParent(const RectTransform& rect) {
  return rect.anchorMin() == Vector2(0, 0) && rect.anchorMax() == Vector2(1, 1) && rect.offsetMin() == Vector2(0, 0) &&
         rect.offsetMax() == Vector2(0, 0);
}

}  // namespace

Rect SafeAreaOfCanvas(const Canvas& canvas) {
  const Rect whole(0, 0, 1, 1);
  const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
  // The size checks also keep the divisions below from dividing by zero.
  if (!canvas.isRootCanvas() || width <= 0 || height <= 0 || !CoversScreen(canvas, width, height)) return whole;
  const Rect safe = Screen::safeArea();
  auto part = [](float v, float size) { return std::clamp(v / size, 0.0f, 1.0f); };
  const float x0 = part(safe.xMin(), width), y0 = part(safe.yMin(), height);
  // The max calls keep the area from getting a negative size if the safe area's edges are
  // reversed.
  return Rect::MinMaxRect(x0, y0, std::max(x0, part(safe.xMax(), width)), std::max(y0, part(safe.yMax(), height)));
}

Rect SafeAreaFitter::FittedArea() const {
  const Rect whole(0, 0, 1, 1);
  RectTransform* rect = GetComponent<RectTransform>();
  // The parent must cover the screen: the canvas itself, or elements laid exactly over it.
  RectTransform* parent = rect ? rect->parentRectTransform() : nullptr;
  // An ancestor already inset by its own fitter no longer covers its parent, so the walk stops
  // there and the inset is not applied twice.
  while (parent && !parent->drivingCanvas()) {
    if (!CoversParent(*parent)) return whole;
    parent = parent->parentRectTransform();
  }
  Canvas* canvas = parent ? parent->drivingCanvas() : nullptr;
  return canvas ? SafeAreaOfCanvas(*canvas) : whole;
}

void SafeAreaFitter::Fit() {
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) return;
  // Anchors that differ from the last written ones were set by someone else and become the new
  // authored pair. Otherwise the old pair is kept, since refitting fitted anchors would shrink
  // them again on each call.
  if (!fitted_ || rect->anchorMin() != writtenMin_ || rect->anchorMax() != writtenMax_) {
    authoredMin_ = rect->anchorMin();
    authoredMax_ = rect->anchorMax();
  }
  const Rect area = FittedArea();
  // On a screen 2000 pixels high with a safe area from 100 to 1900, area.y is 0.05 and the height
  // 0.9, so authored anchors 0 and 1 become 0.05 and 0.95.
  writtenMin_ = area.min() + Vector2(authoredMin_.x * area.width, authoredMin_.y * area.height);
  writtenMax_ = area.min() + Vector2(authoredMax_.x * area.width, authoredMax_.y * area.height);
  fitted_ = true;
  if (rect->anchorMin() != writtenMin_) rect->SetAnchorMin(writtenMin_);
  if (rect->anchorMax() != writtenMax_) rect->SetAnchorMax(writtenMax_);
}

}  // namespace engine
