/*
 * Looks up a graphic's element, canvas and group alpha on each call, so changes above it show at
 * once.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
  Color c = color * tint_;
  // Alpha 0.5 under a group of 0.5 draws at 0.25.
  if (gameObject()) c.a *= CanvasGroup::EffectiveAlpha(*gameObject());
  return c;
}

}  // namespace engine
