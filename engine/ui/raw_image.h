#pragma once
// A texture drawn into the element's rectangle, tinted by its colour; uvRect picks the part of the
// texture shown, in texture coordinates (0..1, origin bottom left; values outside repeat or clamp
// as the front end samples). Without a texture the rectangle is drawn in plain colour.
#include <memory>

#include "engine/assets/texture.h"
#include "engine/math/rect.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage, Graphic)

 public:
  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
