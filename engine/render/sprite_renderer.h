#pragma once
// Draws a sprite, tinted by `color` and mirrored by the flips (about the sprite's pivot, which sits
// at the object's origin). Local bounds are the sprite's, mirrored likewise; zero without a sprite.
#include <memory>

#include "engine/anim/color_target.h"
#include "engine/assets/texture.h"
#include "engine/math/color.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer, public ColorTarget {
  ENGINE_COMPONENT(SpriteRenderer, Renderer)

 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  // Animation tracks on "color" and "alpha" reach the colour through this.
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
  bool flipX = false;
  bool flipY = false;

  Bounds localBounds() const override;
};

}  // namespace engine
