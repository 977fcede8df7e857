#pragma once
// A sound emitter on a scene object: one main clip (Play/Stop/Pause) plus any number of one-shots
// (PlayOneShot) that end on their own. The source only models playback; a front end mixes what
// CollectAudioMix reports.
//
// Time keeping: playback follows the world clock and is brought up to date lazily, on every read
// or change (time(), isPlaying(), Play, ...). The amount added is the world time that passed since
// the previous update, which is the sum of the frame times, times the pitch. Because the world
// clock only moves at step 1 of a frame, every caller in one frame reads the same value whatever
// the order of the behaviours, and the result does not depend on who reads when: the runs are
// deterministic. A clip started in frame N reads 0 in frame N and one frame time in frame N+1.
//
// Playback does not advance while the source is paused, while the app is paused (the pause call
// the world delivers) or while the world's active AudioListener has `pause` set. Disabling the
// source (or deactivating its object) stops it; enabling it again plays the clip when
// `playOnAwake` is set, as content-placed sources start when their scene loads.
#include <memory>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Behaviour {
  ENGINE_COMPONENT(AudioSource, Behaviour)

 public:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    double time = 0;  // seconds into the clip
  };

  AudioSource() = default;
  // A copy takes the settings and none of the playback.
  AudioSource(const AudioSource& other);

  // Settings. Values outside their range are clamped where they are used: volume 0..1,
  // pitch 0..3 (0 freezes playback), spatialBlend 0..1, priority 0..256 (lower is more important).
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  int priority = 128;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;

  // Seconds into the main clip; 0 while stopped (unless set), kept while paused.
  float time() const;
  // A time past the clip's end is taken modulo the clip's length (a position in the clip, which is
  // what syncing one track to another needs); a negative or non-finite time is refused with a
  // warning. Without a clip the value is kept and applied when a clip plays.
  void SetTime(float seconds);

  // The main clip or a one-shot is playing and the source is not paused.
  bool isPlaying() const;
  // The main clip is playing (paused or not).
  bool clipPlaying() const;
  bool isPaused() const { return paused_; }

  // Starts the main clip at the current time position; if it is already playing it restarts from
  // 0. Without a clip nothing plays (silently: content makes such sources on purpose). On a
  // disabled source or inactive object nothing plays and a warning is logged.
  void Play();
  // Stops the main clip and every one-shot; the time goes back to 0.
  void Stop();
  // Holds the main clip and the one-shots where they are; UnPause (or Play) goes on.
  void Pause();
  void UnPause();
  // Plays `oneShotClip` once over whatever else plays, at volume × volumeScale. It does not change
  // the main clip or its time and ends by itself after its length.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1.0f);
  // The one-shots still playing, oldest first.
  const std::vector<OneShot>& oneShots() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  // Brings playback up to the world clock. Public for the listener, which must settle every
  // source before its pause changes; callers otherwise never need it.
  void SyncToWorldClock() const;

 private:
  bool CanPlay(const char* what) const;

  // Playback state, advanced lazily by SyncToWorldClock (hence mutable).
  mutable double time_ = 0;
  mutable double lastSync_ = 0;
  mutable bool synced_ = false;  // lastSync_ holds a world time
  mutable bool playing_ = false;
  mutable std::shared_ptr<AudioClip> playingClip_;  // detects a clip swapped while playing
  mutable std::vector<OneShot> oneShots_;
  bool paused_ = false;
  bool appPaused_ = false;
};

}  // namespace engine
