#pragma once
// A sprite drawn into the element's rectangle, tinted by its colour. Filled images show only
// fillAmount (0..1) of it, uncovered along fillMethod from fillOrigin (for the radial methods
// clockwise unless fillClockwise is false). Without a sprite the rectangle is drawn in plain colour.
#include <memory>

#include "engine/assets/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  ENGINE_COMPONENT(Image, Graphic)

 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // fillAmount held to 0..1 (NaN as 0), what a front end draws.
  float clampedFillAmount() const;
  // The sprite's size in canvas units (its pixels at 100 pixels per unit); zero without a sprite.
  Vector2 nativeSize() const;
  // Sizes the rectangle to nativeSize() (keeping anchors and pivot).
  void SetNativeSize();
};

}  // namespace engine
