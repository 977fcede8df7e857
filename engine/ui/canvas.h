#pragma once
// The root of a UI: the elements below a Canvas are laid out in its rectangle and drawn by it.
//
// Render modes of a root canvas:
//   ScreenSpaceOverlay  drawn over everything; the canvas covers the screen. It places its own
//                       Transform so that world coordinates are screen pixels: position =
//                       screen size * pivot, no rotation, scale = the scale factor. Its rectangle
//                       is the screen size / scale factor in canvas units.
//   ScreenSpaceCamera   covers the view of `worldCamera` at `planeDistance` in front of it, facing
//                       it and scaled to fill it (or the middle `cameraViewShare` of it on both
//                       axes, for a view whose edges are not all seen: a headset's lens, say);
//                       the rectangle is the pixels of that part (the camera's pixel height, as
//                       wide as its aspect makes it) / scale factor. Without a camera it works as
//                       an overlay.
//   WorldSpace          an ordinary object in the scene: its Transform and RectTransform are the
//                       author's. Screen points reach it through `worldCamera`, else the main camera.
// A canvas below another one is part of its root canvas (same mode, order and scale); disabling
// it hides its part.
//
// The scale factor comes from a CanvasScaler on the same object when there is one (and is written
// to `scaleFactor` so readers see it), else from `scaleFactor` itself (values that are not
// positive count as 1).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/layout_plan.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
  ENGINE_COMPONENT(Canvas, Behaviour)

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  float cameraViewShare = 1.0f;  // camera canvases: the middle part of the view they fill (0..1]
  int sortingOrder = 0;
  float scaleFactor = 1.0f;

  // cameraViewShare as used: within (0, 1], else 1.
  float viewShare() const;
  // No Canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // renderMode of the root canvas, with a camera canvas that has no camera counted as an overlay.
  RenderMode effectiveRenderMode() const;
  // The camera screen points reach this canvas through: none for an overlay.
  Camera* eventCamera() const;
  // The pixels a root screen-space canvas covers: the screen, or its camera's view (its pixel
  // height, and as wide as the camera's aspect makes it).
  Vector2 pixelSize() const;
  float effectiveScaleFactor() const;
  // Root screen-space canvases: pixelSize() / effectiveScaleFactor(), in canvas units.
  Vector2 canvasSize() const;
  RectTransform* rectTransform() const;

  // Takes the scale factor and places the root canvas's Transform for its mode.
  void PlaceCanvas();
  // PlaceCanvas, then brings every element below into agreement with its anchors (parents first).
  void UpdateLayout();
  // UpdateLayout, collecting on the way what GraphicsInDrawOrder gives into `graphics` and, at the
  // same index of `places`, where each one's element was laid out (both cleared first; no
  // allocation once they have grown): the hit test's one walk of the canvas.
  void UpdateLayout(std::vector<Graphic*>& graphics, std::vector<GraphicPlace>& places);

  // The graphics this canvas draws, back to front: depth first, parents before children, children
  // in sibling order; inactive objects and the parts below a disabled nested canvas left out.
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // The same into `out` (cleared first): no allocation once it has grown, for every frame's use.
  void GraphicsInDrawOrder(std::vector<Graphic*>& out) const;

  void Awake() override { UpdateLayout(); }
  void LateUpdate() override { UpdateLayout(); }

 private:
  void LayOut(std::vector<Graphic*>* graphics, std::vector<GraphicPlace>* places);

  // The top-most canvas at or above this one, good while HierarchyVersion stands at `version`.
  // A copy (Instantiate) looks its own up afresh.
  struct RootLookup {
    RootLookup() = default;
    RootLookup(const RootLookup&) {}
    RootLookup& operator=(const RootLookup&) {
      version = 0;
      return *this;
    }
    uint64_t version = 0;
    Canvas* root = nullptr;
  };
  mutable RootLookup root_;
  LayoutPlan plan_;
};

}  // namespace engine
