#pragma once
// Sets the scale factor of the root canvas on its object, so a UI authored for one screen size
// keeps its proportions on others.
//   ConstantPixelSize    scale = scaleFactor (a canvas unit is scaleFactor pixels on any screen)
//   ScaleWithScreenSize  the canvas is sized as if the screen were referenceResolution:
//     MatchWidthOrHeight  scale = 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight)
//                         (0 follows the width, 1 the height, between them a geometric blend)
//     Expand              scale = min(w / refW, h / refH) (the whole reference area stays visible)
//     Shrink              scale = max(w / refW, h / refH) (the reference area fills the screen)
//     ShorterSide         scale = min(w, h) / min(refW, refH): the screen's shorter side stands for
//                         the reference's, so a UI keeps its size in either hold of a device (its
//                         layout, not its scale, takes the turn)
// A reference or screen size that is not positive, or a result that is not a positive number,
// gives 1, so a canvas never collapses or divides by zero.
#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

class CanvasScaler : public Behaviour {
  ENGINE_COMPONENT(CanvasScaler, Behaviour)

 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink, ShorterSide };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;
  float referencePixelsPerUnit = 100.0f;

  // The scale factor for a canvas covering `pixels`.
  float ComputeScaleFactor(Vector2 pixels) const;
};

}  // namespace engine
