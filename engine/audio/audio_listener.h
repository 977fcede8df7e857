#pragma once
// The ear of the scene: a master volume and a pause switch for all audio of its world. The first
// enabled listener on an active object (in the order listeners were enabled) is the world's active
// one; without a listener audio plays at full volume, unpaused.
#include "engine/core/component.h"

namespace engine {

class World;

class AudioListener : public Behaviour {
  ENGINE_COMPONENT(AudioListener, Behaviour)

 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other);

  // Master volume, 0..1 (clamped).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // While set, no source of the world advances (and a front end plays silence).
  bool pause() const { return pause_; }
  void SetPause(bool pause);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The world's active listener, or null.
  static AudioListener* ActiveIn(const World& world);

 private:
  void SettleSources() const;

  float volume_ = 1;
  bool pause_ = false;
};

}  // namespace engine
