/*
 * Makes the audio components readable from content files by binding each content key to a member,
 * accessor pair or callable of AudioSource and AudioListener.
 */
#include "engine/audio/register_audio.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioComponents(Registry& r) {
  // Fields go straight into their members, while "time" goes through SetTime, so a negative or
  // non-finite value is refused there and one read before the clip is kept.
  r.Add<AudioSource>()
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("priority", &AudioSource::priority)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("bypassEffects", &AudioSource::bypassEffects)
      .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
      .Field("bypassReverbZones", &AudioSource::bypassReverbZones)
      .Property("time", &AudioSource::time, &AudioSource::SetTime)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
  // Bound through accessors, so a value from content takes the same setter path as a change from
  // code.
  r.Add<AudioListener>()
      .Property("volume", &AudioListener::volume, &AudioListener::SetVolume)
      .Property("pause", &AudioListener::pause, &AudioListener::SetPause);
}

}  // namespace engine
