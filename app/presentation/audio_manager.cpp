#include "app/presentation/audio_manager.h"

#include <algorithm>

#include "app/presentation/music.h"

namespace {

// Smoothstep from a to b at t (clamped to 0..1). At t = 1 it returns b itself, so a fade that has
// run its full time lands exactly on its target (a + (b - a) can miss b by a rounding step).
float SmoothStep(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1) return b;
  const float s = t * t * (3 - 2 * t);
  return a + (b - a) * s;
}

// Progress of a fade after one more frame. A fade time of 0 or less (or not a number) means an
// immediate change: dividing by it would leave the progress infinite, negative or NaN, and a NaN
// or negative progress would keep old tracks playing forever.
float Advance(float progress, float deltaTime, float duration) {
  if (!(duration > 0)) return 1;
  return progress + deltaTime / duration;
}

}  // namespace

void AudioManager::Awake() {
  musicSources.push_back(InitializeAudioSource());
  introSource = InitializeAudioSource();
  ambienceSources.push_back(InitializeAudioSource());
}

void AudioManager::Update() {
  CrossFade();
  ClearChimesAndTones();
}

engine::AudioSource* AudioManager::InitializeAudioSource() {
  auto* source = gameObject()->AddComponent<engine::AudioSource>();
  source->bypassListenerEffects = true;
  source->bypassReverbZones = true;
  source->bypassEffects = true;
  return source;
}

engine::AudioSource* AudioManager::CurrentSource(std::vector<engine::Ref<engine::AudioSource>>& sources) {
  std::erase_if(sources, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
  if (sources.empty()) sources.push_back(InitializeAudioSource());
  return sources.back().get();
}

void AudioManager::ChangeTrack(Music* newMusic) {
  if (!newMusic) {
    engine::Log::Error("AudioManager.ChangeTrack: no Music given; the music and ambience stay as they are");
    return;
  }

  engine::AudioSource* currentAmbience = CurrentSource(ambienceSources);
  if (currentAmbience->clip != newMusic->ambience && newMusic->changeAmbience) {
    engine::AudioSource* source = InitializeAudioSource();
    ambienceSources.push_back(source);
    source->clip = newMusic->ambience;
    source->Play();
    source->volume = 0;
    source->loop = true;
    ambienceCrossfadeDuration = newMusic->ambienceFadeDuration;
  }
  // Also when the loop stays: it then fades from where it is to the new page's volume.
  ambienceFadeProgress = 0;
  ambienceVolume = newMusic->ambienceVolume;

  engine::AudioSource* currentMusic = CurrentSource(musicSources);
  if (currentMusic->clip != newMusic->music && newMusic->changeMusic) {
    engine::AudioSource* source = InitializeAudioSource();
    musicSources.push_back(source);
    source->clip = newMusic->music;
    if (newMusic->syncMusic) source->SetTime(currentMusic->time());
    source->Play();
    source->volume = 0;
    source->loop = true;
    musicCrossfadeDuration = newMusic->musicFadeDuration;
  }
  musicFadeProgress = 0;
  musicVolume = newMusic->musicVolume;

  // The play positions carry over, so a page with fewer clips simply wraps around sooner.
  chimes = newMusic->chimes;
  tones = newMusic->tones;
}

void AudioManager::CrossFade() {
  const float dt = world() ? world()->deltaTime() : 0.0f;
  ambienceFadeProgress = Advance(ambienceFadeProgress, dt, ambienceCrossfadeDuration);
  musicFadeProgress = Advance(musicFadeProgress, dt, musicCrossfadeDuration);
  FadeSources(musicSources, musicFadeProgress, musicVolume);
  FadeSources(ambienceSources, ambienceFadeProgress, ambienceVolume);
}

void AudioManager::FadeSources(std::vector<engine::Ref<engine::AudioSource>>& sources, float progress,
                               float target) {
  engine::AudioSource* current = CurrentSource(sources);
  // Downward, so removing entry i leaves the indices still to visit in place. Each frame starts
  // from the volume reached so far: a source caught mid-fade by a page change keeps falling from
  // where it is.
  for (int i = static_cast<int>(sources.size()) - 2; i >= 0; --i) {
    engine::AudioSource* source = sources[static_cast<size_t>(i)].get();
    source->volume = SmoothStep(source->volume, 0, progress);
    source->priority = i + 2;
    if (source->volume <= 0) {
      world()->Destroy(source);
      sources.erase(sources.begin() + i);
    }
  }
  current->volume = SmoothStep(current->volume, target, progress);
  current->priority = 1;
}

void AudioManager::ClearChimesAndTones() {
  for (auto* list : {&chimeSources, &toneSources}) {
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
      engine::AudioSource* source = (*list)[static_cast<size_t>(i)].get();
      if (source && source->isPlaying()) continue;
      if (source) world()->Destroy(source);
      list->erase(list->begin() + i);
    }
  }
}

void AudioManager::PlayNextTone() {
  PlayNext(tones, nextTone, toneSources, isMenu ? kToneMenuVolumeScale : kToneVolumeScale,
           "No tones have been set up in the music object for this level.");
}

void AudioManager::PlayNextChime() {
  PlayNext(chimes, nextChime, chimeSources, isMenu ? kChimeMenuVolumeScale : kChimeVolumeScale,
           "No chimes have been set up in the music object for this level.");
}

void AudioManager::PlayNext(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, int& next,
                            std::vector<engine::Ref<engine::AudioSource>>& sources, float volumeScale,
                            const char* missingLine) {
  if (clips.empty()) {
    engine::Log::Info(missingLine);
    return;
  }
  // The index advances before playing: the first call plays the second clip. A negative index
  // (set from outside) restarts the cycle instead of reading before the list.
  ++next;
  if (next >= static_cast<int>(clips.size()) || next < 0) next = 0;
  engine::AudioSource* source = InitializeAudioSource();
  sources.push_back(source);
  source->PlayOneShot(clips[static_cast<size_t>(next)], volumeScale);
}
