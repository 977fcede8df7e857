/*
 * Resolves a canvas's settings through its top-most canvas, places that root's Transform for its
 * render mode and gathers the graphics below in draw order. A layout pass places the canvas first:
 * pixel size over scale factor gives its size in units, which sets the Transform, and the layout
 * plan then starts from the canvas's own rectangle. The root lookup is cached against the
 * hierarchy version, so the queries that go through it walk the parents again only after that
 * version moves.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/hierarchy_version.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// canvasSize() divides by the result, so zero, negative, NaN and infinite factors all become 1.
float Positive(float v) { return std::isfinite(v) && v > 0 ? v : 1.0f; }

// The enabled masks above an object, nearest first, on the walk's stack.
struct MaskLink {
  const RectTransform* rect;
  const MaskLink* outer;
};

// An element has to fit every mask in the chain, so the first miss settles it. Without a
// RectTransform there is no rectangle to test and the object counts as fitting.
bool FitsMasks(const GameObject& go, const MaskLink* masks) {
  const RectTransform* element = go.GetComponent<RectTransform>();
  if (!element) return true;
  const Rect rect = element->rect();
  for (const MaskLink* m = masks; m; m = m->outer)
    if (!RectMask::Fits(*m->rect->transform(), m->rect->rect(), *go.transform(), rect)) return false;
  return true;
}

// `isRoot` spares the starting canvas the enabled test: a disabled canvas asked directly still
// lists its graphics, while a disabled nested one drops its whole subtree.
void CollectGraphics(const GameObject& go, std::vector<Graphic*>& out, bool isRoot, const MaskLink* masks) {
  if (!go.activeSelf()) return;
  if (!isRoot) {
    Canvas* nested = go.GetComponent<Canvas>();
    if (nested && !nested->enabled()) return;
  }
  const size_t before = out.size();
  go.GetComponents(out);
  // Cutting back to `before` removes just this object's graphics. Its children are still visited,
  // as they may fit where it does not.
  if (masks && out.size() != before && !FitsMasks(go, masks)) out.resize(before);
  // The link lives in this call's frame, which outlasts the recursion below, so the chain needs no
  // allocation. It is added after the object's own test, so a mask applies to its descendants and
  // not to graphics on its own object.
  MaskLink own{nullptr, masks};
  if (const RectMask* mask = go.GetComponent<RectMask>(); mask && mask->enabled())
    if (const RectTransform* rect = go.GetComponent<RectTransform>()) {
      own.rect = rect;
      masks = &own;
    }
  Transform* t = go.transform();
  for (int i = 0; i < t->childCount(); ++i) CollectGraphics(*t->GetChild(i)->gameObject(), out, false, masks);
}

}  // namespace

float Canvas::viewShare() const {
  return std::isfinite(cameraViewShare) && cameraViewShare > 0 ? std::min(cameraViewShare, 1.0f) : 1.0f;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
  const uint64_t now = HierarchyVersion::current();
  if (root_.version == now) return root_.root;
  Canvas* root = const_cast<Canvas*>(this);
  Transform* t = transform();
  // The walk goes on past the first hit, so the highest canvas wins. Enabled state plays no part:
  // a disabled canvas above is still the root.
  for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
    if (Canvas* c = p->gameObject()->GetComponent<Canvas>()) root = c;
  root_.root = root;
  root_.version = now;
  return root;
}

RenderMode Canvas::effectiveRenderMode() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera)
    return RenderMode::ScreenSpaceOverlay;
  return root->renderMode;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (effectiveRenderMode()) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera.get();
    case RenderMode::WorldSpace:
      return root->worldCamera ? root->worldCamera.get() : Camera::main();
  }
  return nullptr;
}

Vector2 Canvas::pixelSize() const {
  const Canvas* root = rootCanvas();
  if (root->effectiveRenderMode() == RenderMode::ScreenSpaceCamera) {
    // The camera's view, which is its pixels unless its aspect is set apart from them (a camera
    // drawing a texture that is shown at another shape): the canvas must fill what it sees.
    const Camera* camera = root->worldCamera.get();
    // A camera 1080 pixels high with a share of 0.5 and an aspect of 2 gives a height of 540 and a
    // width of 1080. The mode test above has already ruled out a missing camera.
    const float height = static_cast<float>(camera->pixelHeight()) * root->viewShare();
    return {height * camera->aspect(), height};
  }
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::effectiveScaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root->effectiveRenderMode() == RenderMode::WorldSpace) return 1.0f;
  // A disabled scaler is passed over and the root's own scaleFactor applies.
  if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return Positive(scaler->ComputeScaleFactor(root->pixelSize()));
  return Positive(root->scaleFactor);
}

Vector2 Canvas::canvasSize() const { return pixelSize() / effectiveScaleFactor(); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// Nested canvases and world-space roots return early and keep their Transforms as they are.
void Canvas::PlaceCanvas() {
  if (!isRootCanvas() || !transform()) return;
  const RenderMode mode = effectiveRenderMode();
  if (mode == RenderMode::WorldSpace) return;
  const float scale = effectiveScaleFactor();
  if (GetComponent<CanvasScaler>()) scaleFactor = scale;
  Transform* t = transform();
  RectTransform* rect = rectTransform();
  const Vector2 pivot = rect ? rect->pivot() : Vector2(0.5f, 0.5f);
  const Vector2 size = canvasSize();

  Vector3 position;
  Quaternion rotation;
  float worldPerUnit = scale;
  if (mode == RenderMode::ScreenSpaceOverlay) {
    Vector2 pixels = pixelSize();
    position = {pixels.x * pivot.x, pixels.y * pivot.y, 0.0f};
  } else {
    const Camera* camera = worldCamera.get();
    const Transform* ct = camera->transform();
    float distance = planeDistance;
    float viewHeight = camera->orthographic
                           ? 2.0f * camera->orthographicSize
                           : 2.0f * distance * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
    viewHeight *= viewShare();
    // World units per canvas unit: an orthographicSize of 5 sees 10 units, so with a full share
    // and a canvas 500 units high this is 0.02. The guard avoids dividing by an empty height.
    worldPerUnit = size.y > 0 && std::isfinite(viewHeight) ? viewHeight / size.y : 1.0f;
    rotation = ct->rotation();
    // The rectangle's centre sits on the view axis.
    Vector3 centreOffset{(0.5f - pivot.x) * size.x * worldPerUnit, (0.5f - pivot.y) * size.y * worldPerUnit,
                         0.0f};
    // The Transform sits at the pivot, not the centre, so the offset is turned with the camera and
    // taken off. With pivot (0, 0) and a size of 800 x 500 at 0.02, the pivot lands 8 units left
    // of the view axis and 5 below it.
    position = ct->position() + ct->forward() * distance - rotation * centreOffset;
  }
  t->SetPosition(position);
  t->SetRotation(rotation);
  // Only the local scale can be set, so the parent's world scale is divided out: 0.02 under a
  // parent scaled by 2 becomes 0.01. An axis where the parent's scale is zero is left undivided.
  Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
  auto divide = [](float w, float p) { return p != 0 ? w / p : w; };
  t->SetLocalScale({divide(worldPerUnit, parentScale.x), divide(worldPerUnit, parentScale.y),
                    divide(worldPerUnit, parentScale.z)});
}

void Canvas::UpdateLayout() { LayOut(nullptr, nullptr); }

void Canvas::UpdateLayout(std::vector<Graphic*>& graphics, std::vector<GraphicPlace>& places) {
  graphics.clear();
  places.clear();
  LayOut(&graphics, &places);
}

void Canvas::LayOut(std::vector<Graphic*>* graphics, std::vector<GraphicPlace>* places) {
  GameObject* go = gameObject();
  if (!go) return;
  // Placement has to come before the rectangle is read and handed to the plan, or the elements
  // would be laid out against the previous screen size or scale.
  PlaceCanvas();
  const RectTransform* element = go->GetComponent<RectTransform>();
  Rect rect;
  if (element) {
    element->Sync();
    rect = element->rect();
  }
  plan_.LayOut(*go, rect, graphics, places);
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  GraphicsInDrawOrder(out);
  return out;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
  out.clear();
  if (gameObject()) CollectGraphics(*gameObject(), out, true, nullptr);
}

}  // namespace engine
