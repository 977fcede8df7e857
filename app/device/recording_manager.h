#pragma once
// The record button's screen recording with sound, through the device plugin.
//
// A press checks the storage and microphone permissions and asks the plugin to start; a missing
// one is logged and the plugin's explanation of that permission leads to the settings page. The
// storage permission is the one the permission pages ask for (READ_EXTERNAL_STORAGE), so a player
// who allowed them can record; nothing in the app asks for the write permission. Only the
// plugin's start answer (recordingStartState) turns the recording on: then the screen orientation
// is frozen, the view-switch and headset-picker entries leave the SDK menu and the button shows
// its on sprite. The next press stops and saves at once (the plugin gives no save answer) and
// undoes all of that; on a tablet the two menu entries never belonged in the menu and stay out.
//
// Presses are debounced by a busy flag: 3 seconds after a start press, 1.5 seconds after a stop.
// The flag only blocks presses. A start with no answer keeps waiting; a press after the 3 seconds
// starts a new attempt, and the next answer serves every attempt still waiting.
//
// One per scene; a second manager destroys its own object.
#include <functional>
#include <string>

#include "app/device/android_permission.h"
#include "app/input/toggle_sprite.h"
#include "engine/core/engine.h"

class RecordingManager : public engine::Behaviour {
  ENGINE_COMPONENT(RecordingManager, engine::Behaviour)

 public:
  static constexpr float kStartBusySeconds = 3.0f;
  static constexpr float kStopBusySeconds = 1.5f;
  // The storage permission a recording needs: the one the storage page asks for.
  static constexpr AndroidPermission kStoragePermission = AndroidPermission::READ_EXTERNAL_STORAGE;

  // The recording entry belongs in the SDK menu.
  static constexpr bool isUsingRecordingPlugin = true;
  // The live manager, or null.
  static RecordingManager* instance() { return s_instance.get(); }

  // --- scene settings ---
  engine::Ref<engine::GameObject> fullscreenRecordingCamera;  // switched off when a fullscreen recording stops
  engine::Ref<ToggleSprite> RecordingButton;

  // Run once when the current recording has stopped, then cleared.
  std::function<void()> OnRecordingSaveComplete;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The record button's action.
  void ToggleRecording();
  // outputName is not used: the plugin names the file. OnRecordingComplete may be empty.
  void StartRec(const std::string& outputName, std::function<void()> OnRecordingComplete);
  void StopRec();
  // The plugin's start answer (subscribed to the bridge's recordingStartState).
  void StartSuccessHandle(bool isSuccess);
  // Deferred call: presses are taken again.
  void ResetBusyStatus();

  // --- state, for callers and tests ---
  bool isRecording() const { return isRecording_; }
  bool isInitialized() const { return isInitialized_; }
  bool isBusy() const { return isBusy_; }
  bool userGrantDone() const { return userGrantDone_; }
  bool userGrantResult() const { return userGrantResult_; }

 private:
  void Initialize();
  engine::Routine StartRecAction(std::function<void()> OnRecordingComplete);
  void HandleRecStartSetup();
  void HandleRecSaveComplete();

  bool isRecording_ = false;
  bool isInitialized_ = false;
  bool userGrantDone_ = false;
  bool userGrantResult_ = false;
  bool isBusy_ = false;
  static inline engine::Ref<RecordingManager> s_instance;
};
