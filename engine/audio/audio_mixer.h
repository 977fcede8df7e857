#pragma once
// What a front end needs to make the scene's sound: every audible voice with its clip, position in
// the clip and gain. The headless form never mixes; a desktop front end calls CollectAudioMix once
// per frame and plays the voices (the list is a snapshot; nothing here holds on to the world).
#include <memory>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"

namespace engine {

class AudioSource;
class World;

struct AudioVoice {
  Ref<AudioSource> source;
  std::shared_ptr<AudioClip> clip;
  double time = 0;    // seconds into the clip
  float gain = 1;     // source volume × one-shot scale × listener volume; 0 when muted
  float pitch = 1;    // clamped to 0..3
  bool loop = false;  // one-shots never loop
  bool oneShot = false;
  int priority = 128;      // 0..256, lower is more important
  float spatialBlend = 0;  // 0 = 2D, 1 = fully 3D at `position`
  Vector3 position;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
};

struct AudioMix {
  float listenerVolume = 1;
  bool paused = false;  // the active listener pauses all audio: `voices` is empty
  // In hierarchy order; per source its main clip first, then its one-shots, oldest first.
  std::vector<AudioVoice> voices;
};

// Sources paused on their own, disabled or on inactive objects contribute nothing.
AudioMix CollectAudioMix(const World& world);

}  // namespace engine
