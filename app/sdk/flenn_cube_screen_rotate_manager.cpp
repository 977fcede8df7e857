/*
 * Polls the screen orientation once per frame and sets which ways the screen may turn.
 * SetOrientation records the requested mode in isVRMode_ and applies its portrait rule at once,
 * unless the headset view is asked for outside landscape; CheckOrientation then applies it after
 * the turn. wasVRMode_ holds the mode whose rule was last applied.
 */
#include "app/sdk/flenn_cube_screen_rotate_manager.h"

namespace FlennCube {

using engine::Screen;
using engine::ScreenOrientation;

bool FlennCubeScreenRotateManager::IsLandscapeMode() { return engine::IsLandscape(Screen::orientation()); }

void FlennCubeScreenRotateManager::Awake() {
  if (instance() && instance() != this) {
    world()->DestroyImmediate(this);
    return;
  }
  s_ins = this;
  lastOrientation_ = Screen::orientation();
}

void FlennCubeScreenRotateManager::Update() {
  if (!isLockedMode_) CheckOrientation();
}

void FlennCubeScreenRotateManager::CheckOrientation() {
  ScreenOrientation now = Screen::orientation();
  if (now == lastOrientation_) return;
  // Stored before the raise, so listeners that read lastOrientation() already get the new value.
  lastOrientation_ = now;
  OnOrientationEvent.Raise(now);
  // A listener may have locked the orientation or destroyed this manager during the raise.
  if (!alive() || isLockedMode_) return;
  // Runs once per headset request: SetToVRMode sets wasVRMode_, so a later turn from landscape
  // left to right skips it.
  if (!wasVRMode_ && isVRMode_ && IsLandscapeMode()) SetToVRMode();
}

void FlennCubeScreenRotateManager::SetOrientation(bool isVR) {
  if (isLockedMode_) return;
  isVRMode_ = isVR;
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
  Screen::SetAutorotateToLandscapeLeft(true);
  Screen::SetAutorotateToLandscapeRight(true);
  // Still upright: portrait stays allowed until the phone reaches landscape (see Update).
  if (isVR && !IsLandscapeMode()) return;
  if (isVR) SetToVRMode();
  else SetToARMode();
}

void FlennCubeScreenRotateManager::SetToVRMode() {
  Screen::SetAutorotateToPortrait(false);
  Screen::SetAutorotateToPortraitUpsideDown(false);
  wasVRMode_ = isVRMode_;
}

void FlennCubeScreenRotateManager::SetToARMode() {
  Screen::SetAutorotateToPortrait(true);
  Screen::SetAutorotateToPortraitUpsideDown(false);
  wasVRMode_ = isVRMode_;
}

void FlennCubeScreenRotateManager::LockToCurrentOrientation() {
  isLockedMode_ = true;
  Screen::SetOrientation(Screen::orientation());
}

void FlennCubeScreenRotateManager::UnlockCurrentOrientation() {
  // Must be cleared first, because SetOrientation returns early while the lock is on.
  isLockedMode_ = false;
  SetOrientation(isVRMode_);
}

}  // namespace FlennCube
