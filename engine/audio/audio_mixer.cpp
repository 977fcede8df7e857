/*
 * Takes a snapshot of what a world should sound like at its current time. The active listener's
 * volume and pause are read first, then each playing source becomes voices that share its settings
 * and differ in clip, time and gain. Querying a source also brings its playback up to the world
 * clock, so the listed positions are current.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// The finite test comes first because std::clamp would let a NaN through.
float Clamped(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

AudioMix CollectAudioMix(const World& world) {
  AudioMix mix;
  if (const AudioListener* listener = AudioListener::ActiveIn(world)) {
    mix.listenerVolume = listener->volume();
    mix.paused = listener->pause();
  }
  if (mix.paused) return mix;

  for (AudioSource* source : world.FindObjectsOfType<AudioSource>(false)) {
    if (!source->isActiveAndEnabled() || !source->isPlaying()) continue;
    AudioVoice base;
    base.source = Ref<AudioSource>(source);
    base.pitch = Clamped(source->pitch, 0.0f, 3.0f, 1.0f);
    base.priority = std::clamp(source->priority, 0, 256);
    base.spatialBlend = Clamped(source->spatialBlend, 0.0f, 1.0f, 0.0f);
    base.position = source->transform()->position();
    base.bypassEffects = source->bypassEffects;
    base.bypassListenerEffects = source->bypassListenerEffects;
    base.bypassReverbZones = source->bypassReverbZones;
    const float sourceGain = source->mute ? 0.0f : Clamped(source->volume, 0.0f, 1.0f, 0.0f) * mix.listenerVolume;

    // isPlaying() is also true when only one-shots remain, so the main clip needs its own test.
    if (source->clipPlaying()) {
      AudioVoice voice = base;
      voice.clip = source->clip;
      voice.time = source->time();
      voice.gain = sourceGain;
      voice.loop = source->loop;
      mix.voices.push_back(std::move(voice));
    }
    for (const AudioSource::OneShot& shot : source->oneShots()) {
      AudioVoice voice = base;
      voice.clip = shot.clip;
      voice.time = shot.time;
      // Volume 0.5, listener 0.8 and scale 0.5 give 0.2; the scale has no upper limit, so gain can
      // pass 1.
      voice.gain = sourceGain * shot.volumeScale;
      voice.oneShot = true;
      mix.voices.push_back(std::move(voice));
    }
  }
  return mix;
}

}  // namespace engine
