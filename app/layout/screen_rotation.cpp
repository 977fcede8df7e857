/*
 * Applies the settings once, permissions first so AutoRotation starts from them; later field
 * changes do not reach the screen.
 */
#include "app/layout/screen_rotation.h"

void ScreenRotation::Start() {
  engine::Screen::SetAutorotateToLandscapeLeft(landscapeLeft);
  engine::Screen::SetAutorotateToLandscapeRight(landscapeRight);
  engine::Screen::SetAutorotateToPortrait(portrait);
  engine::Screen::SetAutorotateToPortraitUpsideDown(upsideDown);
  engine::Screen::SetOrientation(screenOrientation);
}
