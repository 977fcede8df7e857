/*
 * Each gaze call does nothing while the button is disabled; otherwise it updates the gaze flag
 * where needed, raises its event and then applies a look through Show. Disabling and enabling set
 * the flag, the collider and the look together, so setting isDisabled alone changes neither of the
 * other two.
 */
#include "app/input/gaze_sprite_button.h"

void GazeSpriteButton::Start() {
  if (!image) image = GetComponent<engine::Image>();
  if (!collider) collider = GetComponent<engine::BoxCollider>();
}

// Without an image nothing is drawn, but the callers' events and flags still take effect.
void GazeSpriteButton::Show(const std::shared_ptr<engine::Sprite>& sprite, const engine::Color& color) {
  engine::Image* target = image.get();
  if (!target) return;
  if (sprite) target->sprite = sprite;
  target->color = color;
}

void GazeSpriteButton::OnGazeEnter() {
  if (isDisabled) return;
  isGazing_ = true;
  OnGazeStart.Invoke();
  Show(hoverState, hoverColor);
}

void GazeSpriteButton::OnGazeExit() {
  if (isDisabled) return;
  isGazing_ = false;
  OnGazeEnd.Invoke();
  Show(defaultState, defaultColor);
}

void GazeSpriteButton::OnGazeTrigger() {
  if (isDisabled) return;
  OnGazeInput.Invoke();
  Show(downState, downColor);
}

void GazeSpriteButton::OnGazeTriggerEnd() {
  if (isDisabled) return;
  OnGazeInputEnd.Invoke();
  // The release goes to the pressed button even after the ray has left it, so the flag picks the
  // look.
  if (isGazing_) {
    Show(hoverState, hoverColor);
  } else {
    Show(defaultState, defaultColor);
  }
}

void GazeSpriteButton::DisableButton() {
  isDisabled = true;
  if (engine::BoxCollider* c = collider.get()) c->SetEnabled(false);
  Show(disabledState, disabledColor);
}

void GazeSpriteButton::EnableButton() {
  isDisabled = false;
  if (engine::BoxCollider* c = collider.get()) c->SetEnabled(true);
  Show(defaultState, defaultColor);
}
