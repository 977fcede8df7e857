/*
 * Hands the mixer the world's collected sounds and its paused state.
 */
#include "web/web_audio.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/world.h"

namespace web {

void WebAudio::Update(const engine::World& world) { mixer_.Update(engine::CollectAudioMix(world), world.paused()); }

}  // namespace web
