#include "engine/ui/ui_raycast.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/hierarchy_version.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

constexpr float kEdgeOn = 1e-6f;

// How a screen point reaches the elements of one root canvas: straight into their plane on an
// overlay, else along the ray of the canvas's event camera through it.
struct ScreenWay {
  bool overlay = true;
  Ray ray;
};

// Where the way meets the plane of the element on `t`, its Transform placed already.
bool MeetPlane(const Transform& t, const ScreenWay& way, Vector2 screenPoint, Vector2* localPoint,
               Vector3* worldPoint, float* distance) {
  const Vector3 origin = t.position();
  const Vector3 normal = t.forward();
  Vector3 hit;
  float along = 0;
  if (way.overlay) {
    // World coordinates are pixels: the point is on the plane, at the depth the plane has there.
    if (std::fabs(normal.z) < kEdgeOn) return false;
    float z =
        origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
    hit = {screenPoint.x, screenPoint.y, z};
  } else {
    float denom = Vector3::Dot(way.ray.direction(), normal);
    if (std::fabs(denom) < kEdgeOn) return false;
    along = Vector3::Dot(origin - way.ray.origin(), normal) / denom;
    if (!(along >= 0)) return false;
    hit = way.ray.GetPoint(along);
  }
  Vector3 local = t.InverseTransformPoint(hit);
  if (localPoint) *localPoint = {local.x, local.y};
  if (worldPoint) *worldPoint = hit;
  if (distance) *distance = along;
  return true;
}

}  // namespace

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2* localPoint,
                                        Vector3* worldPoint, float* distance) {
  Transform* t = rect.transform();
  if (!t || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
  Canvas* canvas = rect.GetComponentInParent<Canvas>();
  RenderMode mode = canvas ? canvas->effectiveRenderMode() : RenderMode::ScreenSpaceOverlay;
  rect.SyncChain();
  ScreenWay way;
  if (mode != RenderMode::ScreenSpaceOverlay) {
    Camera* camera = canvas->eventCamera();
    if (!camera) return false;
    way.overlay = false;
    way.ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
  }
  return MeetPlane(*t, way, screenPoint, localPoint, worldPoint, distance);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, &local) && rect.rect().Contains(local);
}

namespace {

struct Hit {
  RaycastResult result;
  bool overlay;
  float canvasDistance;
  int canvasIndex;
  const Canvas* canvas;
};

// The hit test runs for the pointer every frame: its lists live between calls. Nothing in the
// test calls out to scene code, but a nested call (a future layout hook, say) must not clear the
// lists of the call it runs in; it gets lists of its own.
struct RaycastScratch {
  // Every canvas of `canvasWorld` in hierarchy order, inactive ones too, as of HierarchyVersion
  // `canvasVersion`: which canvases exist and their order change only with the hierarchy, so a
  // steady frame does not search the whole scene for them. Never read once the count has moved.
  std::vector<Canvas*> canvases;
  const World* canvasWorld = nullptr;
  uint64_t canvasVersion = 0;
  std::vector<const GameObject*> stack;
  std::vector<Graphic*> graphics;
  std::vector<GraphicPlace> places;
  std::vector<Hit> hits;
  bool busy = false;
};

class ScratchLease {
 public:
  ScratchLease() {
    static thread_local RaycastScratch shared;
    if (shared.busy) {
      own_ = std::make_unique<RaycastScratch>();
      scratch_ = own_.get();
    } else {
      scratch_ = &shared;
    }
    scratch_->busy = true;
  }
  ~ScratchLease() { scratch_->busy = false; }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  RaycastScratch& operator*() const { return *scratch_; }

 private:
  std::unique_ptr<RaycastScratch> own_;
  RaycastScratch* scratch_ = nullptr;
};

// Overlays first; then higher sorting order, nearer canvas, later canvas; within one canvas the
// later drawn graphic. Canvases compare by canvas-wide keys only and every canvas has its own
// index, every graphic its own depth, so this is a total order: an in-place sort gives the order
// a stable one would, without the stable sort's temporary buffer.
bool Above(const Hit& a, const Hit& b) {
  if (a.overlay != b.overlay) return a.overlay;
  if (a.canvas != b.canvas) {
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (!a.overlay && a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
    return a.canvasIndex > b.canvasIndex;
  }
  return a.result.depth > b.result.depth;
}

}  // namespace

void RaycastUI(const World& world, Vector2 screenPoint, std::vector<RaycastResult>& out) {
  out.clear();
  if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return;
  ScratchLease lease;
  RaycastScratch& scratch = *lease;
  std::vector<Hit>& hits = scratch.hits;
  hits.clear();
  // Snapshots: the walks below read them while layout runs, and nothing here adds or removes a
  // canvas or a graphic. Canvases on inactive objects are in the list and fail the test below.
  if (scratch.canvasWorld != &world || scratch.canvasVersion != HierarchyVersion::current()) {
    world.FindObjectsOfType(scratch.canvases, scratch.stack, /*includeInactive=*/true);
    scratch.canvasWorld = &world;
    scratch.canvasVersion = HierarchyVersion::current();
  }
  int canvasIndex = 0;
  for (Canvas* canvas : scratch.canvases) {
    if (!canvas->isRootCanvas() || !canvas->isActiveAndEnabled()) continue;
    const int index = canvasIndex++;
    // One walk lays the canvas out and lists its graphics with their rectangles, so no graphic's
    // test goes up its chain again.
    canvas->UpdateLayout(scratch.graphics, scratch.places);
    const bool overlay = canvas->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay;
    Camera* camera = canvas->eventCamera();
    if (!overlay && !camera) continue;
    float canvasDistance = 0;
    if (camera) {
      const Transform* ct = camera->transform();
      canvasDistance = Vector3::Dot(canvas->transform()->position() - ct->position(), ct->forward());
      if (!std::isfinite(canvasDistance)) canvasDistance = 0;
    }
    // Every graphic below shares the root canvas's way to the screen, and the layout above has
    // just placed and measured all of them: each one's test needs neither its canvas looked up
    // nor its chain synced or measured again (as ScreenPointToLocalPointInRectangle does for a
    // lone element).
    ScreenWay way;
    if (!overlay) {
      way.overlay = false;
      way.ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    }
    for (size_t i = 0; i < scratch.graphics.size(); ++i) {
      Graphic* g = scratch.graphics[i];
      if (!g->isRaycastable() || !CanvasGroup::AllowsRaycasts(*g->gameObject())) continue;
      const GraphicPlace& place = scratch.places[i];
      if (!place.element || !place.element->transform()) continue;
      Vector2 local;
      Hit hit{};
      if (!MeetPlane(*place.element->transform(), way, screenPoint, &local, &hit.result.worldPosition,
                     &hit.result.distance))
        continue;
      if (!place.rect.Contains(local)) continue;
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
      hits.push_back(hit);
    }
  }
  std::sort(hits.begin(), hits.end(), Above);
  for (const Hit& h : hits) out.push_back(h.result);
  // Nothing kept points into the scene past the call but the canvases, read only while the
  // hierarchy stands as it was when they were listed.
  scratch.graphics.clear();
  scratch.places.clear();
  hits.clear();
}

std::vector<RaycastResult> RaycastUI(const World& world, Vector2 screenPoint) {
  std::vector<RaycastResult> out;
  RaycastUI(world, screenPoint, out);
  return out;
}

}  // namespace engine
