/*
 * Projects a renderer's bounds to a pixel box and works out how far to move a box so that it fits
 * a room. The two steps are independent: neither moves anything, and the caller applies the shift.
 */
#include "app/presentation/screen_box.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

void ScreenBox::Include(const ScreenBox& other) {
  minX = std::min(minX, other.minX);
  minY = std::min(minY, other.minY);
  maxX = std::max(maxX, other.maxX);
  maxY = std::max(maxY, other.maxY);
}

bool ScreenBoxOf(const engine::Renderer& renderer, const engine::Camera& camera, ScreenBox* out) {
  const engine::Transform* t = renderer.transform();
  if (!t) return false;
  const engine::Bounds local = renderer.localBounds();
  const engine::Vector3 lo = local.min(), hi = local.max();
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose low or high per axis: i = 5 (binary 101) is high x, low y, high z.
    const engine::Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const engine::Vector3 s = camera.WorldToScreenPoint(t->TransformPoint(corner));
    // Written as a negation so that a NaN depth is refused too. Earlier corners may already be in
    // out, so it is meaningful only on true.
    if (!(s.z > 0)) return false;
    // The first corner seeds the box; growing a zeroed one would always take in the screen origin.
    if (first) {
      *out = {s.x, s.y, s.x, s.y};
      first = false;
    } else {
      out->Include({s.x, s.y, s.x, s.y});
    }
  }
  return true;
}

namespace {

float ShiftAxis(float lo, float hi, float roomLo, float roomHi, Keep keep) {
  // For 0..120 in a room of 0..100, Low shifts by 0, Middle by -10 and High by -20.
  if (hi - lo > roomHi - roomLo) {
    switch (keep) {
      case Keep::Low:
        return roomLo - lo;
      case Keep::High:
        return roomHi - hi;
      case Keep::Middle:
        return (roomLo + roomHi) * 0.5f - (lo + hi) * 0.5f;
    }
  }
  // The box fits, so at most one edge sticks out and correcting it cannot push the other out:
  // 90..130 in 0..100 shifts by -30.
  if (lo < roomLo) return roomLo - lo;
  if (hi > roomHi) return roomHi - hi;
  return 0;
}

}  // namespace

engine::Vector2 ShiftInto(const ScreenBox& box, const ScreenBox& room, Keep keepX, Keep keepY) {
  return {ShiftAxis(box.minX, box.maxX, room.minX, room.maxX, keepX),
          ShiftAxis(box.minY, box.maxY, room.minY, room.maxY, keepY)};
}
