/*
 * Exposes the animator's states and speed as content fields, and binds "Play" by name to the
 * one-argument PlayState.
 */
#include "engine/anim/register_anim.h"

#include "engine/anim/animator.h"
#include "engine/core/registry.h"

namespace engine {

void RegisterAnimComponents(Registry& r) {
  r.Add<Animator>()
      .Field("states", &Animator::states)
      .Field("speed", &Animator::speed)
      .Method("Play", &Animator::PlayState)
      .Method("Evaluate", &Animator::Evaluate);
}

}  // namespace engine
