/*
 * Tests whether a UI rectangle lies inside a mask by carrying its corners through world space into
 * the mask's local space, so differing rotation and scale are accounted for.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr float kEdgeSlack = 0.01f;
}

bool RectMask::Fits(const Transform& mask, const Rect& maskRect, const Transform& element, const Rect& rect) {
  const Vector2 corners[4] = {{rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()},
                              {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
  for (const Vector2& c : corners) {
    Vector3 inMask = mask.InverseTransformPoint(element.TransformPoint({c.x, c.y, 0}));
    // Phrased as a negated in-range test so that a NaN coordinate fails too.
    if (!(inMask.x >= maskRect.xMin() - kEdgeSlack && inMask.x <= maskRect.xMax() + kEdgeSlack &&
          inMask.y >= maskRect.yMin() - kEdgeSlack && inMask.y <= maskRect.yMax() + kEdgeSlack))
      return false;
  }
  return true;
}

}  // namespace engine
