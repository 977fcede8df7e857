/*
 * Flips a sprite and its flag per trigger, after invoking OnGazeInput.
 */
#include "app/input/gaze_toggle_sprite.h"

#include "engine/ui/image.h"

void GazeToggleSprite::OnGazeTrigger() {
  OnGazeInput.Invoke();
  // Chosen from the old flag: false shows onSprite, then isOn becomes true.
  if (auto* image = GetComponent<engine::Image>()) image->sprite = isOn ? offSprite : onSprite;
  isOn = !isOn;
}
