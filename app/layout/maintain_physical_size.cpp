#include "app/layout/maintain_physical_size.h"

#include <cmath>

#include "engine/platform/screen.h"

void MaintainPhysicalSize::Update() {
  float divisor = 1;
  if (engine::Transform* offset = offsetObject.get()) {
    divisor = offset->localScale().x;
    // Dividing by it would give an infinite or undefined scale, which then spreads to everything
    // placed under this object; hold the last good scale until the offset object is usable again.
    if (divisor == 0 || !std::isfinite(divisor)) {
      if (!reportedBadOffset_) {
        engine::Log::Warning("MaintainPhysicalSize on '" + gameObject()->name() + "': offsetObject '" +
                             offset->gameObject()->name() + "' has x scale " + engine::ToText(divisor) +
                             "; scale left unchanged");
        reportedBadOffset_ = true;
      }
      return;
    }
  }
  reportedBadOffset_ = false;
  transform()->SetLocalScale(engine::Vector3::one() * scaleMultiplier * engine::Screen::dpi() / divisor);
}
