#include "app/presentation/anim_controller.h"

void AnimController::Start() { animController = GetComponent<engine::Animator>(); }

void AnimController::Update() {
  // No player on the object: nothing to pose (the content may hang a controller on a bare object).
  engine::Animator* animator = animController.get();
  if (!animator) return;
  // The player poses at once and holds that time for the rest of the frame, so the order of this
  // call against the player's own update does not matter.
  animator->Play(animName, -1, value);
}
