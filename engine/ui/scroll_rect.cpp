#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

float ScrollRect::maxOffset() const {
  const RectTransform* viewport = GetComponent<RectTransform>();
  const RectTransform* moved = content.get();
  if (!viewport || !moved) return 0;
  return std::max(0.0f, moved->rect().height - viewport->rect().height);
}

float ScrollRect::offset() const { return content ? content->anchoredPosition().y : 0; }

void ScrollRect::SetOffset(float value) {
  RectTransform* moved = content.get();
  if (!moved) return;
  if (!std::isfinite(value)) value = 0;
  const float limit = maxOffset();
  value = std::clamp(value, 0.0f, limit);
  if (step > 0) {
    value = std::round(value / step) * step;
    // The last step may be a part one: the bottom of the content is always reachable.
    if (value > limit) value = limit;
  }
  Vector2 place = moved->anchoredPosition();
  if (place.y != value) moved->SetAnchoredPosition({place.x, value});
}

bool ScrollRect::PointerOnViewport(Vector2 screenPoint, Vector2* local) const {
  const RectTransform* viewport = GetComponent<RectTransform>();
  return viewport && ScreenPointToLocalPointInRectangle(*viewport, screenPoint, local) &&
         viewport->rect().Contains(*local);
}

void ScrollRect::Update() {
  const Vector3 mouse = Input::mousePosition();
  const Vector2 pointer(mouse.x, mouse.y);
  if (Input::GetMouseButtonDown(0)) {
    Vector2 local;
    dragging_ = false;
    if (PointerOnViewport(pointer, &local)) {
      // A UI drawn over the viewport (a dialogue, another canvas) takes the press itself.
      EventSystem* events = EventSystem::current();
      GameObject* top = events ? events->Raycast(pointer) : nullptr;
      if (!top || top == gameObject() || top->transform()->IsChildOf(transform())) {
        dragging_ = true;
        scrolled_ = false;
        pressPixels_ = pointer;
        pressLocalY_ = local.y;
        pressOffset_ = offset();
      }
    }
  }
  if (dragging_ && Input::GetMouseButton(0)) {
    if (!scrolled_ && (pointer - pressPixels_).magnitude() >= dragThreshold) {
      scrolled_ = true;
      if (EventSystem* events = EventSystem::current()) events->CancelPress();
    }
    Vector2 local;
    const RectTransform* viewport = GetComponent<RectTransform>();
    // Content follows the finger: moving up by d shows what lay d further down.
    if (scrolled_ && viewport && ScreenPointToLocalPointInRectangle(*viewport, pointer, &local))
      SetOffset(pressOffset_ + (local.y - pressLocalY_));
  } else {
    dragging_ = false;
  }
  // Content that shrank (or a viewport that grew) never leaves a gap below the last row.
  if (!dragging_ && content && offset() > maxOffset()) SetOffset(maxOffset());
}

}  // namespace engine
