#pragma once
// Keeps the start page out of sight from the end of the title sequence until the cube is found,
// then puts it on the cube. A cube found during the title sequence and lost again before it ends
// leaves the page waiting for the next found notification, never hidden for good.
//
// The start page turns to face the camera when it loads, but the cube is often found only later,
// with any of its faces toward the camera (a camera that starts after the page loads, a cube
// brought into view after the title). So at the found notification the start page, while it is
// still the page in play with its options not yet open, turns again to the face the camera sees;
// otherwise it could face away and its options would never open. A page that already faces the
// camera is left as it is.
#include "engine/core/engine.h"

class MoveInitialPage : public engine::Behaviour {
  ENGINE_COMPONENT(MoveInitialPage, engine::Behaviour)

 public:
  static constexpr float kOutOfSight = 10000;

  engine::Ref<engine::GameObject> InitialPage;

  void Start() override;
  void OnDestroy() override;

 private:
  void HandleTrackingFound();
  void HandleTitleSequenceEnd(bool isSwappingView);
  void ListenForFound(bool listen);
  void ListenForTitle(bool listen);

  bool listeningForFound = false;
  bool listeningForTitle = false;
};
