#pragma once
// Keeps the start page out of sight from the end of the title sequence until the cube is found,
// then puts it on the cube. A cube found during the title sequence and lost again before it ends
// leaves the page waiting for the next found notification, never hidden for good.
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
