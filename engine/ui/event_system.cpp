/*
 * Turns the mouse position and button 0 into hover, press and click states on the button under the
 * pointer. The front hit of the UI raycast leads to a button through its parents, and pressed_ and
 * hovered_ carry the interaction from one update to the next. Enabled systems share one list, and
 * the first active one in it handles the pointer.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/standalone_input_module.h"

namespace engine {

EventSystem* EventSystem::current() {
  enabled_.erase(
      std::remove_if(enabled_.begin(), enabled_.end(), [](const Ref<EventSystem>& r) { return !r; }),
      enabled_.end());
  // The earliest enabled system wins; disabling one and enabling it again moves it to the end.
  for (const Ref<EventSystem>& r : enabled_)
    if (r->isActiveAndEnabled()) return r.get();
  return nullptr;
}

EventSystem* EventSystem::EnsureExists(World& world) {
  for (const Ref<EventSystem>& r : enabled_)
    if (r && r->world() == &world && r->isActiveAndEnabled()) return r.get();
  if (auto* existing = world.FindObjectOfType<EventSystem>(); existing && existing->isActiveAndEnabled())
    return existing;
  GameObject* holder = world.CreateGameObject("EventSystem");
  auto* created = holder->AddComponent<EventSystem>();
  holder->AddComponent<StandaloneInputModule>();
  return created;
}

void EventSystem::OnEnable() {
  Ref<EventSystem> self(this);
  if (std::find(enabled_.begin(), enabled_.end(), self) == enabled_.end()) enabled_.push_back(self);
}

void EventSystem::OnDisable() {
  Ref<EventSystem> self(this);
  enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), self), enabled_.end());
  // Both buttons are reset here because no later update of this system would clear their highlight
  // or press.
  for (Ref<Button>* b : {&pressed_, &hovered_}) {
    if (*b) (*b)->SetPointerState(false, false);
    *b = nullptr;
  }
}

// Negative ids mean the mouse and succeed; others must match a current touch. On failure
// `position` is left untouched.
bool EventSystem::PointerPosition(int pointerId, Vector2* position) {
  if (pointerId < 0) {
    Vector3 mouse = Input::mousePosition();
    *position = {mouse.x, mouse.y};
    return true;
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch touch = Input::GetTouch(i);
    if (touch.fingerId == pointerId) {
      *position = touch.position;
      return true;
    }
  }
  return false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<RaycastResult> hits;
  if (world()) RaycastUI(*world(), screenPoint, hits);
  return hits;
}

// The returned list is a shared buffer that the next call overwrites, so callers must finish with
// it first. RaycastAll gives a list of its own.
const std::vector<RaycastResult>& EventSystem::HitsAt(Vector2 screenPoint) const {
  hits_.clear();
  if (world()) RaycastUI(*world(), screenPoint, hits_);
  return hits_;
}

GameObject* EventSystem::Raycast(Vector2 screenPoint) const {
  const std::vector<RaycastResult>& hits = HitsAt(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  Vector2 position;
  return PointerPosition(pointerId, &position) && !HitsAt(position).empty();
}

Button* EventSystem::ButtonAt(Vector2 screenPoint) const {
  GameObject* top = Raycast(screenPoint);
  return top ? top->GetComponentInParent<Button>() : nullptr;
}

void EventSystem::CancelPress() {
  // A button still under the pointer keeps its highlight. With pressed_ cleared, the coming
  // release makes no click.
  if (pressed_) pressed_->SetPointerState(pressed_ == hovered_, false);
  pressed_ = nullptr;
}

void EventSystem::Update() {
  if (current() != this) return;  // one event system handles the pointer
  Vector2 position;
  PointerPosition(-1, &position);
  Button* over = ButtonAt(position);
  const bool down = Input::GetMouseButtonDown(0);
  const bool up = Input::GetMouseButtonUp(0);
  const bool held = Input::GetMouseButton(0);
  // Set before the release is looked at, so a press and release within one update still click. A
  // press over nothing clears it.
  if (down) pressed_ = over;

  // Decided before the release clears pressed_. Press and release must be over the same button.
  Button* click = up && pressed_ && pressed_.get() == over ? over : nullptr;
  if (up) {
    if (pressed_ && pressed_.get() != over) pressed_->SetPointerState(false, false);
    pressed_ = nullptr;
  }
  if (hovered_ && hovered_.get() != over && hovered_ != pressed_) hovered_->SetPointerState(false, false);
  hovered_ = over;
  // The button loses its pressed look but stays in pressed_, so moving back while held shows it
  // pressed again and a release there clicks.
  if (pressed_ && pressed_.get() != over) pressed_->SetPointerState(false, false);
  if (over) over->SetPointerState(true, held && pressed_.get() == over);

  // Last, as the click may change or destroy anything, this event system included.
  if (click) click->Press();
}

}  // namespace engine
