#pragma once
// How the animation player reaches the colour of a component without knowing its type: sprite
// renderers, 3D texts and UI graphics implement this interface, and an animation track on
// "color" or "alpha" drives the first component of its target object that does.
//
// Header only on purpose: rendering and UI libraries implement it without linking the animation
// library (the vtable and type info are emitted wherever the interface is used).
#include "engine/math/color.h"

namespace engine {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  // The colour an animation reads back when it drives only some channels ("color.a", "alpha").
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;

 protected:
  ColorTarget() = default;
  ColorTarget(const ColorTarget&) = default;
  ColorTarget& operator=(const ColorTarget&) = default;
};

}  // namespace engine
