/*
 * Both public calls change isOn first and then share ShowState, which picks the sprite from the
 * new flag.
 */
#include "app/input/toggle_sprite.h"

#include "engine/ui/image.h"

void ToggleSprite::SetState(bool isOnTP) {
  isOn = isOnTP;
  ShowState();
}

void ToggleSprite::ToggleSpriteVisuals() {
  isOn = !isOn;
  ShowState();
}

void ToggleSprite::ShowState() {
  if (auto* image = GetComponent<engine::Image>()) image->sprite = isOn ? onSprite : offSprite;
}
