#pragma once
// The single sound bed of the story: one music track and one ambience loop, cross-faded whenever
// a page names different ones, plus chimes and tones played once on request. It lives on the
// scene object "AudioManager", which survives scene loads, so music carries on across pages.
//
// Invariants: each of `musicSources` and `ambienceSources` holds one current source (the last)
// and zero or more older ones that fade toward silence and are destroyed once silent. Chime and
// tone sources exist only while they play. Every source is a component the manager added to its
// own scene object and destroys itself.
#include <memory>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

class Music;

class AudioManager : public engine::Behaviour {
  ENGINE_COMPONENT(AudioManager, engine::Behaviour)

 public:
  // Volume scales of the one-shots, normal and for a menu scene.
  static constexpr float kToneVolumeScale = 0.8f;
  static constexpr float kToneMenuVolumeScale = 0.6f;
  static constexpr float kChimeVolumeScale = 0.8f;
  static constexpr float kChimeMenuVolumeScale = 0.7f;

  std::vector<engine::Ref<engine::AudioSource>> musicSources;
  std::vector<engine::Ref<engine::AudioSource>> chimeSources;
  std::vector<engine::Ref<engine::AudioSource>> toneSources;
  float musicCrossfadeDuration = 3;
  float ambienceCrossfadeDuration = 3;
  // Index of the chime / tone played last; the next call plays the one after it.
  int nextChime = 0;
  int nextTone = 0;
  // Made at creation and kept for content that wants an extra source; nothing here plays it.
  engine::Ref<engine::AudioSource> introSource;
  std::vector<engine::Ref<engine::AudioSource>> ambienceSources;
  float ambienceVolume = 1;
  float musicVolume = 1;
  std::vector<std::shared_ptr<engine::AudioClip>> chimes;
  std::vector<std::shared_ptr<engine::AudioClip>> tones;
  // Chimes and tones play quieter. Only a manager prepared in a scene sets it.
  bool isMenu = false;
  // 0 at a track change, 1 once the fade time has passed.
  float musicFadeProgress = 0;
  float ambienceFadeProgress = 0;

  void Awake() override;
  void Update() override;

  // Takes over the sound bed of a page: cross-fades to its track and ambience when they differ
  // from the current ones (and the page may change them), fades the current ones to its volumes
  // otherwise, and takes its chimes and tones.
  void ChangeTrack(Music* newMusic);
  void PlayNextTone();
  void PlayNextChime();
  // A new source on the manager's own object, outside every effect and reverb zone.
  engine::AudioSource* InitializeAudioSource();

 private:
  void CrossFade();
  void ClearChimesAndTones();
  // Steps one list of sources: older ones toward 0 (destroyed once silent), the last toward
  // `target`.
  void FadeSources(std::vector<engine::Ref<engine::AudioSource>>& sources, float progress, float target);
  // Drops sources destroyed from outside and makes sure the list has a current source again.
  engine::AudioSource* CurrentSource(std::vector<engine::Ref<engine::AudioSource>>& sources);
  void PlayNext(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, int& next,
                std::vector<engine::Ref<engine::AudioSource>>& sources, float volumeScale,
                const char* missingLine);
};
