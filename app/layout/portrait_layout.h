#pragma once
// A UI element's rectangle for a screen held upright. A canvas scaled by its shorter side keeps a
// landscape UI's size in portrait but not its room: 1080 units across instead of 1920. The element
// keeps the rectangle its content gives it for landscape (and square) screens, and takes these
// values while the screen is taller than wide; a value left unset (NaN, the default) keeps the
// landscape one. Checked every frame before the canvas lays out, so a turn of the phone or a
// resized window takes effect in the same frame.
#include "engine/core/engine.h"
#include "engine/math/vector2.h"

namespace engine {
class RectTransform;
}

class PortraitLayout : public engine::Behaviour {
  ENGINE_COMPONENT(PortraitLayout, engine::Behaviour)

 public:
  static constexpr float kUnset = __builtin_nanf("");

  engine::Vector2 anchorMin{kUnset, kUnset};
  engine::Vector2 anchorMax{kUnset, kUnset};
  engine::Vector2 pivot{kUnset, kUnset};
  engine::Vector2 anchoredPosition{kUnset, kUnset};
  engine::Vector2 sizeDelta{kUnset, kUnset};

  void Awake() override;
  void Update() override;

  // Whether the screen counts as held upright: taller than wide.
  static bool ScreenIsPortrait();

 private:
  struct Shape {
    engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  void Apply(bool portrait);

  Shape landscape_;
  bool portrait_ = false;
  bool remembered_ = false;
};
