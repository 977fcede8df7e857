/*
 * Scales the object up on a click and leaves the reset to one deferred call.
 */
#include "app/presentation/input_handle.h"

void InputHandle::Click() {
  transform()->SetLocalScale(engine::Vector3(kPressedScale, kPressedScale, kPressedScale));
  // Clicks at 0 s and 0.3 s reset at 0.7 s, not at 0.4 s.
  CancelInvoke("SetBack");
  Invoke("SetBack", kHoldSeconds);
}

void InputHandle::SetBack() { transform()->SetLocalScale(engine::Vector3(1, 1, 1)); }
