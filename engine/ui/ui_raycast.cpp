#include "engine/ui/ui_raycast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kEdgeOn = 1e-6f;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2* localPoint,
                                        Vector3* worldPoint, float* distance) {
  Transform* t = rect.transform();
  if (!t || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
  Canvas* canvas = rect.GetComponentInParent<Canvas>();
  RenderMode mode = canvas ? canvas->effectiveRenderMode() : RenderMode::ScreenSpaceOverlay;
  rect.SyncChain();
  const Vector3 origin = t->position();
  const Vector3 normal = t->forward();
  Vector3 hit;
  float along = 0;
  if (mode == RenderMode::ScreenSpaceOverlay) {
    // World coordinates are pixels: the point is on the plane, at the depth the plane has there.
    if (std::fabs(normal.z) < kEdgeOn) return false;
    float z =
        origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
    hit = {screenPoint.x, screenPoint.y, z};
  } else {
    Camera* camera = canvas->eventCamera();
    if (!camera) return false;
    Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    float denom = Vector3::Dot(ray.direction(), normal);
    if (std::fabs(denom) < kEdgeOn) return false;
    along = Vector3::Dot(origin - ray.origin(), normal) / denom;
    if (!(along >= 0)) return false;
    hit = ray.GetPoint(along);
  }
  Vector3 local = t->InverseTransformPoint(hit);
  if (localPoint) *localPoint = {local.x, local.y};
  if (worldPoint) *worldPoint = hit;
  if (distance) *distance = along;
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, &local) && rect.rect().Contains(local);
}

std::vector<RaycastResult> RaycastUI(const World& world, Vector2 screenPoint) {
  struct Hit {
    RaycastResult result;
    bool overlay;
    float canvasDistance;
    int canvasIndex;
    const Canvas* canvas;
  };
  std::vector<Hit> hits;
  int canvasIndex = 0;
  for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
    if (!canvas->isRootCanvas() || !canvas->isActiveAndEnabled()) continue;
    const int index = canvasIndex++;
    canvas->UpdateLayout();
    const bool overlay = canvas->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay;
    Camera* camera = canvas->eventCamera();
    if (!overlay && !camera) continue;
    float canvasDistance = 0;
    if (camera) {
      const Transform* ct = camera->transform();
      canvasDistance = Vector3::Dot(canvas->transform()->position() - ct->position(), ct->forward());
      if (!std::isfinite(canvasDistance)) canvasDistance = 0;
    }
    std::vector<Graphic*> graphics = canvas->GraphicsInDrawOrder();
    for (size_t i = 0; i < graphics.size(); ++i) {
      Graphic* g = graphics[i];
      if (!g->isRaycastable() || !CanvasGroup::AllowsRaycasts(*g->gameObject())) continue;
      const RectTransform* rect = g->rectTransform();
      if (!rect) continue;
      Vector2 local;
      Hit hit{};
      if (!ScreenPointToLocalPointInRectangle(*rect, screenPoint, &local, &hit.result.worldPosition,
                                              &hit.result.distance))
        continue;
      if (!rect->rect().Contains(local)) continue;
      hit.result.gameObject = g->gameObject();
      hit.result.graphic = g;
      hit.result.canvas = canvas;
      hit.result.screenPosition = screenPoint;
      hit.result.depth = static_cast<int>(i);
      hit.result.sortingOrder = canvas->sortingOrder;
      hit.overlay = overlay;
      hit.canvasDistance = canvasDistance;
      hit.canvasIndex = index;
      hit.canvas = canvas;
      hits.push_back(std::move(hit));
    }
  }
  // Canvases compare by canvas-wide keys only, so the order is a strict weak one.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.canvas != b.canvas) {
      if (a.result.sortingOrder != b.result.sortingOrder)
        return a.result.sortingOrder > b.result.sortingOrder;
      if (!a.overlay && a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
      return a.canvasIndex > b.canvasIndex;
    }
    return a.result.depth > b.result.depth;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (Hit& h : hits) out.push_back(std::move(h.result));
  return out;
}

}  // namespace engine
