#include "app/presentation/music.h"

#include <string>

void Music::Awake() { InitializeAudioManager(); }

void Music::InitializeAudioManager() {
  engine::World* w = world();
  if (!w) return;
  // The first page ever created makes the manager; later pages and later scenes find it, since
  // it survives scene loads.
  engine::GameObject* holder = w->Find(kAudioManagerName);
  if (!holder) {
    holder = w->CreateGameObject(kAudioManagerName);
    holder->AddComponent<AudioManager>();
    w->DontDestroyOnLoad(holder);
  }
  AudioManager* manager = holder->GetComponent<AudioManager>();
  if (!manager) {
    // A scene object of that name without the component would leave every page silent and the
    // first PlayTrack without a manager; give it the component instead.
    engine::Log::Warning(std::string("Music: the scene object \"") + kAudioManagerName +
                         "\" has no AudioManager; adding one");
    manager = holder->AddComponent<AudioManager>();
  }
  audioManager = manager;
}

void Music::PlayTrack() {
  // The manager found at creation may be gone since (everything destroyed before a scene
  // reload); find or make the current one rather than calling into nothing.
  if (!audioManager) InitializeAudioManager();
  if (!audioManager) {
    engine::Log::Error("Music.PlayTrack on " + engine::ToText(this) +
                       ": no world to find the AudioManager in");
    return;
  }
  audioManager->ChangeTrack(this);
}
