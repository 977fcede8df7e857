/*
 * Gives the sprite's box, mirrored by negating its centre, since a flip leaves the size unchanged.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

Bounds SpriteRenderer::localBounds() const {
  if (!sprite) return Bounds();
  Bounds b = sprite->bounds();
  if (flipX) b.center.x = -b.center.x;
  if (flipY) b.center.y = -b.center.y;
  return b;
}

}  // namespace engine
