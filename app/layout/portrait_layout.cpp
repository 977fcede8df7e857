/*
 * Switches a UI rectangle between two sets of values as the screen turns. Awake saves the
 * rectangle, Update watches for a flip, and Apply writes one whole set, merging the portrait
 * values with the saved ones at each switch.
 */
#include "app/layout/portrait_layout.h"

#include <cmath>

#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"

namespace {

// Each unset component keeps the landscape one, so content may give only what changes.
engine::Vector2 Or(const engine::Vector2& portrait, const engine::Vector2& landscape) {
  // Portrait (NaN, 40) over landscape (100, 0) gives (100, 40).
  return {std::isnan(portrait.x) ? landscape.x : portrait.x, std::isnan(portrait.y) ? landscape.y : portrait.y};
}

}  // namespace

bool PortraitLayout::ScreenIsPortrait() { return engine::Screen::height() > engine::Screen::width(); }

void PortraitLayout::Awake() {
  engine::RectTransform* rect = GetComponent<engine::RectTransform>();
  if (!rect) {
    engine::Log::Warning("PortraitLayout: no RectTransform on " + gameObject()->name());
    return;
  }
  // Must come before Apply, or portrait values would be remembered as the landscape ones.
  landscape_ = {rect->anchorMin(), rect->anchorMax(), rect->pivot(), rect->anchoredPosition(), rect->sizeDelta()};
  remembered_ = true;
  if (ScreenIsPortrait()) Apply(true);
}

void PortraitLayout::Update() {
  if (!remembered_) return;
  const bool portrait = ScreenIsPortrait();
  // Writes only on a flip: changes made to the rectangle in between last until the next one
  // overwrites them.
  if (portrait != portrait_) Apply(portrait);
}

void PortraitLayout::Apply(bool portrait) {
  engine::RectTransform* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  portrait_ = portrait;
  const Shape& l = landscape_;
  const Shape s = portrait ? Shape{Or(anchorMin, l.anchorMin), Or(anchorMax, l.anchorMax), Or(pivot, l.pivot),
                                   Or(anchoredPosition, l.anchoredPosition), Or(sizeDelta, l.sizeDelta)}
                           : l;
  rect->SetAnchorMin(s.anchorMin);
  rect->SetAnchorMax(s.anchorMax);
  rect->SetPivot(s.pivot);
  rect->SetSizeDelta(s.sizeDelta);
  rect->SetAnchoredPosition(s.anchoredPosition);
}
