#pragma once
// A side arrow of the 2D cube display and its trail of copies toward the screen edge. For now
// only the display's opening, shared by every arrow: the cube display writes it every frame and
// the arrows fade with it. The per-arrow placement (number in the trail, direction, base arrow,
// padding) comes with 2D turning.
#include "engine/core/engine.h"

class Arrow : public engine::Behaviour {
  ENGINE_COMPONENT(Arrow, engine::Behaviour)

 public:
  // How far the active cube display is open, normally 0 to 1 (more while it opens locked).
  static float OpenAmount;
};
