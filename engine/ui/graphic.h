#pragma once
// The base of everything a canvas draws (Image, RawImage, Text): a colour, whether pointers hit
// it, and its place in its canvas. The rectangle it fills is its object's RectTransform.
//
// Drawn colour = color * tint (the button transition's colour, white otherwise), with the alpha
// also multiplied by the canvas groups above it. Animations reach `color` through ColorTarget.
#include "engine/anim/color_target.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/ray.h"
#include "engine/math/vector2.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour, public ColorTarget {
  ENGINE_ABSTRACT_COMPONENT(Graphic, Behaviour)

 public:
  Color color = Color::white();
  bool raycastTarget = true;

  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  RectTransform* rectTransform() const;
  // The nearest canvas on this object or above; null outside any canvas.
  Canvas* canvas() const;

  Color tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  Color drawColor() const;

  // Whether pointers can hit it now: a raycast target, enabled and active.
  bool isRaycastable() const { return raycastTarget && isActiveAndEnabled(); }

 private:
  Color tint_ = Color::white();
};

}  // namespace engine
