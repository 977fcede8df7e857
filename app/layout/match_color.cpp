/*
 * Looks up the object's own text once, before the first frame step.
 */
#include "app/layout/match_color.h"

void MatchColor::Start() { thisText = GetComponent<engine::Text>(); }

void MatchColor::Update() {
  if (engine::Button* button = btn.get()) {
    [[maybe_unused]] bool interactable = button->interactable;
  }
}
