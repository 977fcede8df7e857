#pragma once
// Which orientations the screen may turn to, and a notification whenever it has turned.
//
// The fullscreen view may be used in portrait or landscape. The headset view needs landscape but
// never forces the turn: it allows landscape and keeps portrait allowed until the phone has
// actually been turned, and only then removes portrait, so the screen never flips while the phone
// is still held upright. Portrait upside down is off in every mode this manager sets.
//
// Recording freezes the orientation (LockToCurrentOrientation): while frozen, SetOrientation is
// dropped (not queued) and no orientation event is raised; the unlock re-applies the last
// requested mode.
//
// One per SDK root, which adds it to its own object; a second manager removes its own component.
#include "engine/core/engine.h"
#include "engine/platform/screen.h"

namespace FlennCube {

class FlennCubeScreenRotateManager : public engine::Behaviour {
  ENGINE_COMPONENT(FlennCubeScreenRotateManager, engine::Behaviour)

 public:
  // The live manager, or null.
  static FlennCubeScreenRotateManager* instance() { return s_ins.get(); }
  // The screen shows landscape left or landscape right now.
  static bool IsLandscapeMode();

  // Raised with the new orientation, inside Update, before the headset rule of the same frame.
  engine::Callback<engine::ScreenOrientation> OnOrientationEvent;

  void Awake() override;
  void Update() override;

  // True when the headset view starts, false when the fullscreen view starts.
  void SetOrientation(bool isVR);
  void LockToCurrentOrientation();
  void UnlockCurrentOrientation();

  bool isVRMode() const { return isVRMode_; }
  bool isLockedMode() const { return isLockedMode_; }
  engine::ScreenOrientation lastOrientation() const { return lastOrientation_; }

 private:
  void CheckOrientation();
  void SetToVRMode();
  void SetToARMode();

  engine::ScreenOrientation lastOrientation_ = engine::ScreenOrientation::Unknown;
  bool isVRMode_ = false;
  bool wasVRMode_ = false;  // the portrait rule of the requested mode has been applied
  bool isLockedMode_ = false;
  static inline engine::Ref<FlennCubeScreenRotateManager> s_ins;
};

}  // namespace FlennCube
