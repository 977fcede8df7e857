#pragma once
// Registers the audio components (AudioSource, AudioListener) for content files.
#include "engine/core/registry.h"

namespace engine {

void RegisterAudioComponents(Registry& registry);

}  // namespace engine
