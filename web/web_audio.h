#pragma once
// The page's sound: the shared voice mixer (48 kHz stereo) pulled by the page's Web Audio node.
// Browsers start sound only after a user gesture; the page resumes its audio context on the first
// touch, click or key, and until then the mixer's output goes nowhere. A paused app is silent.
#include "frontend/audio/voice_mixer.h"

namespace engine {
class World;
}

namespace web {

class WebAudio {
 public:
  void Update(const engine::World& world);
  void Mix(float* out, int frames) { mixer_.Mix(out, frames); }

 private:
  frontend::VoiceMixer mixer_;
};

}  // namespace web
