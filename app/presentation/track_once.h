#pragma once
// Lives until the cube is found for the first time: while it exists the start page's options stay
// locked (the page holds a reference to this object), its first child is a hint shown whenever the
// cube is lost, and the reticle stays locked and hidden. With a title screen in the scene it
// starts listening to the tracking hub only once the title sequence is over.
#include "engine/core/engine.h"

class TrackOnce : public engine::Behaviour {
  ENGINE_COMPONENT(TrackOnce, engine::Behaviour)

 public:
  static TrackOnce* instance() { return s_instance.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The intro has ended: the reticle stays locked and hidden until the cube is found.
  void IntroDone();

 private:
  void HandleTrackingFound();
  void HandleTrackingLost();
  void HandleTitleSequenceEnd(bool isSwappingView);
  void ListenToHub();
  void StopListening();
  void SetHint(bool shown);

  bool listeningToHub = false;
  bool listeningToTitle = false;

  static inline engine::Ref<TrackOnce> s_instance;
};
