#pragma once
// Screen points against UI rectangles. A screen point is in pixels, origin bottom left, y up.
// Overlay canvases have world coordinates in pixels, so a point goes straight into the plane of
// the element; camera and world-space canvases cast the ray of their event camera (see Canvas)
// through the point and meet the element's plane in front of the camera.
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;
class World;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;  // the root canvas
  Vector2 screenPosition;
  Vector3 worldPosition;
  float distance = 0;  // along the camera ray; 0 on overlay canvases
  int depth = 0;       // place in its canvas's draw order
  int sortingOrder = 0;
};

// Where the screen point meets the plane of the element, in its local space (the space of its
// rect()). False when the element belongs to no canvas with a way to the screen (a camera or
// world canvas without a camera), when it is edge-on to the view, or when the plane lies behind
// the camera.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2* localPoint,
                                        Vector3* worldPoint = nullptr, float* distance = nullptr);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);

// Every raycast-target graphic under the point, top-most first. Candidates: enabled graphics with
// raycastTarget on active objects, drawn by an enabled root canvas, with no canvas group above
// them that lets raycasts through. Order: overlay canvases above the others; then higher canvas
// sortingOrder; then (camera and world canvases) the nearer canvas, then the later canvas in the
// hierarchy; within one canvas the later drawn graphic.
std::vector<RaycastResult> RaycastUI(const World& world, Vector2 screenPoint);
// The same into `out` (cleared first). With `out` kept by the caller, a hit test allocates
// nothing once the lists have grown to the scene: the form for tests run every frame.
void RaycastUI(const World& world, Vector2 screenPoint, std::vector<RaycastResult>& out);

}  // namespace engine
