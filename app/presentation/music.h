#pragma once
// The sound bed of one page: its music track and ambience loop with their volumes and fade
// times, and the chimes and tones it offers. Every page root carries one; page activation calls
// PlayTrack, which hands it to the single AudioManager.
//
// The page reaches this component through its registered names only ("changeMusic",
// "musicFadeDuration", "PlayTrack"): renaming one does not fail the build, the page then logs an
// error at every activation and the music stays as it was.
#include <memory>
#include <vector>

#include "app/presentation/audio_manager.h"
#include "engine/assets/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {
class Registry;
}

class Music : public engine::Behaviour {
  ENGINE_COMPONENT(Music, engine::Behaviour)

 public:
  // The scene object that carries the manager; found by this name, made when missing.
  static constexpr const char* kAudioManagerName = "AudioManager";

  std::shared_ptr<engine::AudioClip> music;
  float musicVolume = 1;
  // Seconds.
  float musicFadeDuration = 3;
  std::vector<std::shared_ptr<engine::AudioClip>> chimes;
  std::vector<std::shared_ptr<engine::AudioClip>> tones;
  std::shared_ptr<engine::AudioClip> ambience;
  float ambienceVolume = 1;
  // Seconds.
  float ambienceFadeDuration = 3;
  engine::Ref<AudioManager> audioManager;
  // A new track starts where the one it replaces has got to.
  bool syncMusic = true;
  bool changeMusic = true;
  bool changeAmbience = true;

  void Awake() override;

  // Makes this page's sound bed the current one.
  void PlayTrack();

 private:
  void InitializeAudioManager();
};

// Makes Music and AudioManager known to content files and to name-based calls.
void RegisterMusicComponents(engine::Registry& registry);
