#include "app/presentation/audio_manager.h"
#include "app/presentation/music.h"
#include "engine/core/registry.h"

// The page settings of Music, and the calls content and pages make by name. Of the manager only
// the menu flag is a setting; its sources and fade state are its own.
void RegisterMusicComponents(engine::Registry& r) {
  r.Add<Music>()
      .Field("music", &Music::music)
      .Field("musicVolume", &Music::musicVolume)
      .Field("musicFadeDuration", &Music::musicFadeDuration)
      .Field("chimes", &Music::chimes)
      .Field("tones", &Music::tones)
      .Field("ambience", &Music::ambience)
      .Field("ambienceVolume", &Music::ambienceVolume)
      .Field("ambienceFadeDuration", &Music::ambienceFadeDuration)
      .Field("syncMusic", &Music::syncMusic)
      .Field("changeMusic", &Music::changeMusic)
      .Field("changeAmbience", &Music::changeAmbience)
      .Method("PlayTrack", &Music::PlayTrack);

  r.Add<AudioManager>()
      .Field("isMenu", &AudioManager::isMenu)
      .Method("PlayNextTone", &AudioManager::PlayNextTone)
      .Method("PlayNextChime", &AudioManager::PlayNextChime);
}
