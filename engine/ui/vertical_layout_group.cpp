#include "engine/ui/vertical_layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float VerticalLayoutGroup::LayOutChildren() {
  Transform* own = transform();
  if (!own) return 0;
  float y = paddingTop;
  bool first = true;
  for (int i = 0; i < own->childCount(); ++i) {
    GameObject* child = own->GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    RectTransform* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    // The height as the child stands, before its anchors are moved to the top edge (a child
    // stretched vertically would otherwise change height with the group).
    const float height = rect->rect().height;
    if (!first) y += spacing;
    first = false;
    if (rect->anchorMin() != Vector2(0, 1)) rect->SetAnchorMin({0, 1});
    if (rect->anchorMax() != Vector2(1, 1)) rect->SetAnchorMax({1, 1});
    if (rect->pivot() != Vector2(0.5f, 1)) rect->SetPivot({0.5f, 1});
    const Vector2 size(-(paddingLeft + paddingRight), height);
    if (rect->sizeDelta() != size) rect->SetSizeDelta(size);
    const Vector2 place((paddingLeft - paddingRight) * 0.5f, -y);
    if (rect->anchoredPosition() != place) rect->SetAnchoredPosition(place);
    y += height;
  }
  return y;
}

}  // namespace engine
