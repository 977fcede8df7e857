#pragma once
// One entry of the SDK menu: a UI button's transform and where it goes in the slot row.
#include "engine/core/engine.h"

struct MenuButton {
  MenuButton(engine::Ref<engine::Transform> buttonTp, int targetPositionTp, bool useFixedPositionTp)
      : button(buttonTp), useFixedPosition(useFixedPositionTp), targetPosition(targetPositionTp) {}

  engine::Ref<engine::Transform> button;
  bool useFixedPosition = false;  // true: slot targetPosition; false: its place in the sorted order
  int targetPosition = 0;         // sort key (lower first), and the slot when fixed
};
