#pragma once
// Gives the 2D cube display's side arrows their trails: the first time an arrow named "LeftArrow",
// "RightArrow", "UpArrow" or "DownArrow" is active, it becomes a base Arrow and gets ArrowAmt
// copies beside it ("LeftArrow1" to "LeftArrow5"). The copies carry other names, so they are never
// duplicated again, and they are siblings of the base arrow, so they die with the display.
#include "app/presentation/arrow.h"
#include "engine/core/engine.h"

class ArrowController : public engine::Behaviour {
  ENGINE_COMPONENT(ArrowController, engine::Behaviour)

 public:
  // Copies per arrow.
  static inline int ArrowAmt = 5;
  // Pixels the copies keep from the screen edge.
  float ArrowPadding = 40;

  void Update() override;
  // Makes `go` a base arrow of direction `ad` with its copies; nothing when `go` is missing or
  // already an Arrow.
  void Duplicate(engine::GameObject* go, ArrowDirection ad);
};
