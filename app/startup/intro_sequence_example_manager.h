#pragma once
// A sample hook of the intro's end: trackedObjects show while the cube is tracked, once the
// intro is done.
#include "engine/core/engine.h"

class IntroSequenceExampleManager : public engine::Behaviour {
  ENGINE_COMPONENT(IntroSequenceExampleManager, engine::Behaviour)

 public:
  static constexpr const char* kHelloLine = "Hello World. The intro sequence is done and the game may start!";

  engine::Ref<engine::GameObject> trackedObjects;

  void Start() override;
  void OnDestroy() override;
  void OnIntroDone();

 private:
  void ShowTracked() { SetTracked(true); }
  void HideTracked() { SetTracked(false); }
  void SetTracked(bool shown);
  bool listeningToHub = false;
};
