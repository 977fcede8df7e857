#include "engine/ui/image.h"

#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Image::clampedFillAmount() const {
  return fillAmount == fillAmount ? Mathf::Clamp01(fillAmount) : 0.0f;
}

Vector2 Image::nativeSize() const {
  if (!sprite) return {};
  // A sprite of P pixels per unit is drawn at P / 100 canvas units per pixel, the reference a
  // canvas uses for sprites.
  float perPixel = Sprite::kDefaultPixelsPerUnit / sprite->pixelsPerUnit();
  return {sprite->rect().width * perPixel, sprite->rect().height * perPixel};
}

void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (!rect || !sprite) return;
  Vector2 size = nativeSize();
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

}  // namespace engine
