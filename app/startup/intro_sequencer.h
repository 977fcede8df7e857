#pragma once
// The intro, run once: wait for the SDK root's set-up, then splash, title screen, permission
// pages, the view switch the title asked for, and OnIntroSequenceComplete.
//
// The SDK root raises OnInitializationComplete once, from its own first frame, and the order of
// first-frame calls is a scene setting. The sequencer therefore listens only while the root has
// not finished yet and otherwise reads the root's finished flag, so the wait ends whichever first
// frame comes first (and for a sequencer created after the root).
#include "engine/core/engine.h"

class IntroSequencer : public engine::Behaviour {
  ENGINE_COMPONENT(IntroSequencer, engine::Behaviour)

 public:
  static IntroSequencer* instance() { return s_instance.get(); }

  bool debug = false;  // erase the whole preference store at each start
  bool shouldAutoStart = true;
  engine::Callback<> OnIntroSequenceComplete;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Starts the sequence; a second start does nothing.
  void StartIntroSequencer();
  void SignalSDKReady() { flennCubeSDKReady = true; }

  bool isIntroStart() const { return isIntroStart_; }
  bool sdkReady() const { return flennCubeSDKReady; }

 private:
  void ListenForSdk();
  engine::Routine WaitForSDKInit();
  void BeginSequencer();
  void HandleSplashSequenceComplete();
  void HandleTitleSequenceComplete(bool shouldSwitchModeTp);
  void HandlePermissionProcessDone();
  void EndIntroSequence();

  bool isIntroStart_ = false;
  bool flennCubeSDKReady = false;
  bool shouldSwitchMode = false;
  bool listening = false;

  static inline engine::Ref<IntroSequencer> s_instance;
};
