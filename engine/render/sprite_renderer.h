#pragma once
// Draws a sprite, tinted by `color` and mirrored by the flips (about the sprite's pivot, which sits
// at the object's origin). Local bounds are the sprite's, mirrored likewise; zero without a sprite.
#include <memory>

#include "engine/assets/texture.h"
#include "engine/math/color.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer, Renderer)

 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  Bounds localBounds() const override;
};

}  // namespace engine
