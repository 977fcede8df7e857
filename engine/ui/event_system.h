#pragma once
// Pointers against the UI. The current event system answers whether a pointer is over a UI
// element and, once per frame, turns presses of the primary pointer into button clicks: a press
// and a release over the same button click it (when it is interactable at the release). The
// button under the pointer is the one on the top-most hit graphic's object or above it.
//
// Pointer ids: -1 is the mouse, which on a touch screen is the primary finger (see Input); a
// finger id names a touch of the current frame (none: not over anything). Only the primary
// pointer clicks; further fingers are only hit-tested.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

class Button;
class World;

class EventSystem : public Behaviour {
  ENGINE_COMPONENT(EventSystem, Behaviour)

 public:
  // The first enabled event system on an active object (in the order they were enabled); null
  // when there is none.
  static EventSystem* current();
  // The current event system of `world`, else a new "EventSystem" object carrying one and a
  // standalone input module.
  static EventSystem* EnsureExists(World& world);

  // Whether the pointer is over a raycast-target graphic of an active canvas.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Every UI element under the point, top-most first (see RaycastUI).
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  // The top-most one's object, or null.
  GameObject* Raycast(Vector2 screenPoint) const;
  // The pointer's screen position this frame; false for a finger that is not touching.
  static bool PointerPosition(int pointerId, Vector2* position);

  // The button pressed and not yet released, and the one under the primary pointer.
  Button* pressedButton() const { return pressed_.get(); }
  Button* hoveredButton() const { return hovered_.get(); }
  // Lets go of the pressed button without a click: the press has become something else (a drag
  // that scrolls a list). The release of that press clicks nothing.
  void CancelPress();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Button* ButtonAt(Vector2 screenPoint) const;
  // The hits into hits_, which the queries of every frame reuse. Only the caller reads them, at
  // once: nothing runs between the test and the read that could ask for another.
  const std::vector<RaycastResult>& HitsAt(Vector2 screenPoint) const;

  mutable std::vector<RaycastResult> hits_;

  Ref<Button> pressed_;
  Ref<Button> hovered_;
  static inline std::vector<Ref<EventSystem>> enabled_;
};

}  // namespace engine
