/*
 * Keeps playback positions without a per-frame update: each playback query or command first calls
 * SyncToWorldClock, which adds the world time passed since the last call. Commands sync before
 * they change state, so the elapsed time is counted under the old state. The main clip and the
 * one-shots advance by the same pitch-scaled step and share the pause flags, but each ends by its
 * own clip's length.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/text_forms.h"
#include "engine/core/world.h"

namespace engine {

namespace {

double ClipLength(const std::shared_ptr<AudioClip>& clip) {
  return clip ? static_cast<double>(clip->sampleCount()) / clip->frequency() : 0.0;
}

// A position inside [0, length): the start for an empty clip.
double WrapIntoClip(double t, double length) {
  if (length <= 0) return 0;
  if (t < length) return t;
  return std::fmod(t, length);
}

}  // namespace

// Copies settings only: position, one-shots and pause state are not carried over, so a copy does
// not continue the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      priority(other.priority),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      spatialBlend(other.spatialBlend),
      bypassEffects(other.bypassEffects),
      bypassListenerEffects(other.bypassListenerEffects),
      bypassReverbZones(other.bypassReverbZones) {}

void AudioSource::SyncToWorldClock() const {
  const World* w = world();
  if (!w) return;
  const double now = w->timeAsDouble();
  const double elapsed = synced_ ? now - lastSync_ : 0.0;
  // Moved forward before the pause checks below, so time spent paused is used up and not made up
  // on resuming.
  lastSync_ = now;
  synced_ = true;

  // A clip swapped (or cleared) under a playing source ends that playback: the old position
  // means nothing in the new clip.
  if (playing_ && clip != playingClip_) {
    playing_ = false;
    playingClip_.reset();
    time_ = 0;
  }
  if (elapsed <= 0 || paused_ || appPaused_) return;
  if (const AudioListener* listener = AudioListener::ActiveIn(*w); listener && listener->pause()) return;

  const double rate = std::isfinite(pitch) ? std::clamp(static_cast<double>(pitch), 0.0, 3.0) : 1.0;
  const double step = elapsed * rate;
  if (playing_) {
    const double length = ClipLength(playingClip_);
    time_ += step;
    if (time_ >= length) {
      if (loop && length > 0) {
        // The overshoot is kept: at 1.5 s in a 2 s clip, 0.5 s at pitch 2 reaches 2.5 and wraps to
        // 0.5.
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        playingClip_.reset();
        time_ = 0;
      }
    }
  }
  for (OneShot& shot : oneShots_) shot.time += step;
  std::erase_if(oneShots_, [](const OneShot& shot) { return shot.time >= ClipLength(shot.clip); });
}

float AudioSource::time() const {
  SyncToWorldClock();
  return static_cast<float>(time_);
}

void AudioSource::SetTime(float seconds) {
  SyncToWorldClock();
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warning("AudioSource time " + ToText(seconds) + " refused on " + ToText(this) +
                 ": a time must be a finite number of seconds, 0 or more");
    return;
  }
  // With no clip there is no length to wrap by; Play() wraps the stored value later.
  time_ = clip ? WrapIntoClip(seconds, ClipLength(clip)) : seconds;
}

bool AudioSource::isPlaying() const {
  SyncToWorldClock();
  return !paused_ && (playing_ || !oneShots_.empty());
}

bool AudioSource::clipPlaying() const {
  SyncToWorldClock();
  return playing_;
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string(what) + " ignored on " + ToText(this) +
               ": the source is disabled or its object is inactive");
  return false;
}

void AudioSource::Play() {
  SyncToWorldClock();
  if (!CanPlay("Play")) return;
  if (!clip) {
    playing_ = false;
    playingClip_.reset();
    return;
  }
  // Playing again restarts from 0, while a paused clip resumes and a stopped one starts at the
  // time set by SetTime().
  if (playing_ && !paused_) time_ = 0;
  time_ = WrapIntoClip(time_, ClipLength(clip));
  paused_ = false;
  playing_ = true;
  playingClip_ = clip;
}

void AudioSource::Stop() {
  SyncToWorldClock();
  playing_ = false;
  playingClip_.reset();
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  SyncToWorldClock();
  // An idle source stays unpaused, since PlayOneShot() does not clear the flag and a later
  // one-shot would be frozen.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  SyncToWorldClock();
  paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
  SyncToWorldClock();
  if (!oneShotClip) {
    Log::Warning("PlayOneShot ignored on " + ToText(this) + ": no clip given");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
  oneShots_.push_back(OneShot{std::move(oneShotClip), scale, 0.0});
}

const std::vector<AudioSource::OneShot>& AudioSource::oneShots() const {
  SyncToWorldClock();
  return oneShots_;
}

void AudioSource::OnEnable() {
  SyncToWorldClock();
  if (playOnAwake && clip) Play();
}

// Stopping also drops the one-shots and the position, so re-enabling resumes nothing.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnApplicationPause(bool paused) {
  SyncToWorldClock();
  // Kept apart from paused_, so returning to the application does not undo a Pause() call.
  appPaused_ = paused;
}

}  // namespace engine
