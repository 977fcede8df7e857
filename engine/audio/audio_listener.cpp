#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Enabled listeners of every world, in the order they were enabled. Weak references: a world torn
// down without lifecycle calls leaves entries that read as none and are dropped on the next walk.
std::vector<Ref<AudioListener>>& EnabledListeners() {
  static std::vector<Ref<AudioListener>> listeners;
  return listeners;
}

void Forget(const AudioListener* listener) {
  std::erase_if(EnabledListeners(), [listener](const Ref<AudioListener>& r) { return !r || r.get() == listener; });
}

}  // namespace

AudioListener::AudioListener(const AudioListener& other)
    : Behaviour(other), volume_(other.volume_), pause_(other.pause_) {}

void AudioListener::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioListener::SetPause(bool pause) {
  if (pause == pause_) return;
  // Sources account the time up to now under the old setting before it changes.
  SettleSources();
  pause_ = pause;
}

void AudioListener::SettleSources() const {
  if (World* w = world())
    for (AudioSource* source : w->FindObjectsOfType<AudioSource>(true)) source->SyncToWorldClock();
}

void AudioListener::OnEnable() {
  SettleSources();
  Forget(this);
  EnabledListeners().push_back(Ref<AudioListener>(this));
}

void AudioListener::OnDisable() {
  SettleSources();
  Forget(this);
}

void AudioListener::OnDestroy() { Forget(this); }

AudioListener* AudioListener::ActiveIn(const World& world) {
  for (const Ref<AudioListener>& ref : EnabledListeners()) {
    AudioListener* listener = ref.get();
    // Membership already means enabled on an active object (kept by OnEnable/OnDisable), and
    // stays true while OnDisable settles the sources, which is what they must see then.
    if (listener && listener->world() == &world) return listener;
  }
  return nullptr;
}

}  // namespace engine
