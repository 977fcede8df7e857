#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_raycast.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

// A failure inside a helper is reported at the helper's own line, so the label has to say which
// call it came from.
void ExpectNear(const Vector3& a, const Vector3& b, float eps, const char* label) {
  EXPECT_NEAR(a.x, b.x, eps) << label;
  EXPECT_NEAR(a.y, b.y, eps) << label;
  EXPECT_NEAR(a.z, b.z, eps) << label;
}

class CanvasTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(Vector3 position) {
    GameObject* go = ui.world.CreateGameObject("Main Camera");
    // The world-space test never assigns a camera to its canvas and relies on this tag to have one
    // found.
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    return go->AddComponent<Camera>();
  }
  UiScene ui;
};

TEST_F(CanvasTest, OverlayCanvasPutsWorldCoordinatesInPixels) {
  Canvas* canvas = ui.MakeCanvas();
  canvas->scaleFactor = 2;
  canvas->UpdateLayout();
  // The centre of the screen is 960, 540. At scale 2 the canvas measures 960 x 540 units, which
  // still covers all 1920 x 1080 pixels.
  EXPECT_EQ(canvas->transform()->position(), Vector3(960, 540, 0));
  EXPECT_EQ(canvas->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(canvas->canvasSize(), Vector2(960, 540));
  RectTransform* corner =
      ui.MakeElement(canvas->gameObject(), "Corner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 5}});
  // The element starts 5 units from the canvas corner and is 10 units wide, so at scale 2 it
  // covers pixels 10 to 30. Index 0 is the bottom left corner and index 2 the top right.
  EXPECT_EQ(corner->GetWorldCorners()[0], Vector3(10, 10, 0));
  EXPECT_EQ(corner->GetWorldCorners()[2], Vector3(30, 30, 0));
  EXPECT_TRUE(RectangleContainsScreenPoint(*corner, {29, 29}));
  EXPECT_FALSE(RectangleContainsScreenPoint(*corner, {31, 20}));

  // A scaler decides over the canvas's own factor; without one, a factor that is not positive is 1.
  canvas->scaleFactor = 0;
  EXPECT_FLOAT_EQ(canvas->effectiveScaleFactor(), 1.0f);
  canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 3;
  EXPECT_FLOAT_EQ(canvas->effectiveScaleFactor(), 3.0f);
}

TEST_F(CanvasTest, NestedCanvasBelongsToItsRoot) {
  Canvas* root = ui.MakeCanvas("Root");
  root->renderMode = RenderMode::WorldSpace;
  RectTransform* inner = ui.MakeElement(root->gameObject(), "Inner");
  auto* nested = inner->gameObject()->AddComponent<Canvas>();
  nested->renderMode = RenderMode::ScreenSpaceOverlay;  // ignored: the root decides
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root);
  EXPECT_EQ(nested->effectiveRenderMode(), RenderMode::WorldSpace);
  auto* a = root->gameObject()->AddComponent<Image>();
  auto* b = inner->gameObject()->AddComponent<Image>();
  // The root lists the graphics under its nested canvas too, parent before child. Once the nested
  // canvas is disabled, the graphic on that same object drops out.
  EXPECT_EQ(root->GraphicsInDrawOrder(), (std::vector<Graphic*>{a, b}));
  nested->SetEnabled(false);
  EXPECT_EQ(root->GraphicsInDrawOrder(), std::vector<Graphic*>{a});
}

TEST_F(CanvasTest, CameraCanvasFillsTheCamerasView) {
  Camera* camera = MakeCamera({0, 0, -10});
  Canvas* canvas = ui.MakeCanvas("Hud", RenderMode::ScreenSpaceCamera);
  canvas->worldCamera = camera;
  canvas->planeDistance = 10;
  canvas->UpdateLayout();
  // The camera stands at z -10 and the plane is 10 ahead of it, which puts the canvas at z 0.
  ExpectNear(canvas->transform()->position(), {0, 0, 0}, 1e-4f, "centre on the view axis");
  RectTransform* box = ui.MakeElement(canvas->gameObject(), "Box",
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}});
  // The canvas fills the view, so canvas units are pixels again.
  auto corners = box->GetWorldCorners();
  // The box is 200 x 100 around the screen centre at 960, 540, so it runs from 860 to 1060 and
  // from 490 to 590. The third value is the depth in front of the camera.
  ExpectNear(camera->WorldToScreenPoint(corners[0]), {860, 490, 10}, 0.05f, "bottom left");
  ExpectNear(camera->WorldToScreenPoint(corners[2]), {1060, 590, 10}, 0.05f, "top right");
  EXPECT_TRUE(RectangleContainsScreenPoint(*box, {1059, 540}));
  EXPECT_FALSE(RectangleContainsScreenPoint(*box, {1061, 540}));

  // Without its camera the canvas works as an overlay.
  canvas->worldCamera = nullptr;
  EXPECT_EQ(canvas->effectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->eventCamera(), nullptr);
}

// A camera whose aspect is set apart from its pixels (it draws a texture shown at another shape)
// and a canvas asked to fill only the middle of the view: the canvas's corners land on the view's
// edges, or on the edges of that middle part, in the camera's own viewport.
TEST_F(CanvasTest, CameraCanvasTakesTheCamerasAspectAndItsShareOfTheView) {
  Camera* camera = MakeCamera({0, 0, -10});
  camera->SetAspect(1.0f);  // square view on the 16:9 screen
  Canvas* canvas = ui.MakeCanvas("Hud", RenderMode::ScreenSpaceCamera);
  canvas->worldCamera = camera;
  canvas->planeDistance = 10;
  struct Case {
    float share;
    float edge;  // where the canvas's left and bottom edges fall in the viewport
  };
  for (Case c : {Case{1.0f, 0.0f}, Case{0.5f, 0.25f}, Case{0.0f, 0.0f}, Case{2.0f, 0.0f}}) {
    SCOPED_TRACE(c.share);
    canvas->cameraViewShare = c.share;
    canvas->UpdateLayout();
    EXPECT_NEAR(canvas->canvasSize().x, canvas->canvasSize().y, 1e-3f) << "as square as the view";
    auto corners = canvas->rectTransform()->GetWorldCorners();
    ExpectNear(camera->WorldToViewportPoint(corners[0]), {c.edge, c.edge, 10}, 1e-4f, "bottom left");
    ExpectNear(camera->WorldToViewportPoint(corners[2]), {1 - c.edge, 1 - c.edge, 10}, 1e-4f, "top right");
  }
}

TEST_F(CanvasTest, WorldCanvasIsReachedThroughTheMainCamera) {
  MakeCamera({0, 0, -10});
  Canvas* canvas = ui.MakeCanvas("Sign", RenderMode::WorldSpace);
  canvas->rectTransform()->SetSizeDelta({4, 2});
  canvas->transform()->SetPosition({0, 0, 5});
  canvas->UpdateLayout();
  EXPECT_EQ(canvas->transform()->position(), Vector3(0, 0, 5));  // left where the author put it
  RectTransform* rect = canvas->rectTransform();
  Vector2 local;
  float distance = 0;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rect, {960, 540}, &local, nullptr, &distance));
  EXPECT_NEAR(local.x, 0, 1e-4f);
  EXPECT_NEAR(local.y, 0, 1e-4f);
  // The camera at z -10 and the canvas at z 5 are 15 apart, and the near plane takes off the first
  // 0.3.
  EXPECT_NEAR(distance, 15 - 0.3f, 1e-3f);  // from the near plane
  EXPECT_TRUE(RectangleContainsScreenPoint(*rect, {960, 540}));
  EXPECT_FALSE(RectangleContainsScreenPoint(*rect, {100, 540}));

  // Turned a quarter about y, the canvas plane runs parallel to the ray through the screen centre,
  // so there is no single crossing point and the answer must be a miss.
  canvas->transform()->SetEulerAngles({0, 90, 0});  // edge-on
  EXPECT_FALSE(RectangleContainsScreenPoint(*rect, {960, 540}));
  canvas->transform()->SetPosition({0, 0, -20});  // behind the camera
  // The rotation is undone so that the position behind the camera is the only reason left for a
  // miss.
  canvas->transform()->SetEulerAngles({0, 0, 0});
  EXPECT_FALSE(RectangleContainsScreenPoint(*rect, {960, 540}));
}

// The hit test's walk lays the canvas out and lists its graphics in one pass, handing each
// element its parent's rectangle: it must list what the draw order lists, measure what rect()
// measures, and place children after a parent's size, anchors or pivot changed.
TEST_F(CanvasTest, OneWalkLaysOutAndListsTheDrawnGraphics) {
  Canvas* canvas = ui.MakeCanvas();
  canvas->gameObject()->AddComponent<Image>();
  RectTransform* panel =
      ui.MakeElement(canvas->gameObject(), "Panel", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 0}});
  panel->gameObject()->AddComponent<Image>();
  RectTransform* label =
      ui.MakeElement(panel->gameObject(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
  label->gameObject()->AddComponent<Image>();
  // A graphic without a RectTransform is still drawn, so it must be listed with a null element and
  // an empty rectangle. The Orphan below it is an element whose parent has no rectangle to hand
  // down.
  GameObject* plain = ui.world.CreateGameObject("Plain");  // no element of its own
  plain->transform()->SetParent(panel->transform(), false);
  plain->AddComponent<Image>();
  ui.MakeElement(plain, "Orphan")->gameObject()->AddComponent<Image>();
  RectTransform* hidden = ui.MakeElement(panel->gameObject(), "Hidden");
  hidden->gameObject()->AddComponent<Image>();
  // Neither this inactive object nor the one under the disabled canvas below may be listed, which
  // leaves five graphics.
  hidden->gameObject()->SetActive(false);
  RectTransform* nested = ui.MakeElement(canvas->gameObject(), "Nested");
  nested->gameObject()->AddComponent<Canvas>()->SetEnabled(false);
  nested->gameObject()->AddComponent<Image>();

  std::vector<Graphic*> graphics;
  std::vector<GraphicPlace> places;
  auto expectPlaces = [&](const char* label) {
    // Both vectors are reused from call to call, so the walk has to replace their contents and not
    // append. Entry i of one belongs to entry i of the other.
    canvas->UpdateLayout(graphics, places);
    EXPECT_EQ(graphics, canvas->GraphicsInDrawOrder()) << label;
    // The loop indexes places by the size of graphics, so unequal sizes have to end the check
    // here. ASSERT leaves only this lambda, not the whole test.
    ASSERT_EQ(places.size(), graphics.size()) << label;
    for (size_t i = 0; i < graphics.size(); ++i) {
      const RectTransform* element = graphics[i]->rectTransform();
      EXPECT_EQ(places[i].element, element) << label << ": " << graphics[i]->gameObject()->name();
      EXPECT_EQ(places[i].rect, element ? element->rect() : Rect()) << label << ": " << graphics[i]->gameObject()->name();
    }
  };
  expectPlaces("as built");
  EXPECT_EQ(graphics.size(), 5u) << "canvas, panel, label, plain, orphan";

  struct Step {
    const char* name;
    void (*change)(RectTransform& panel);
    Vector3 labelLocal;  // written by the walk alone: read straight from the Transform
    Rect labelRect;
  };
  // The changes build on one another. Anchoring to half the height makes the panel 540 + 300 = 840
  // tall, so the label, 20 smaller each way, is 1900 x 820 and centred 420 above the panel's
  // bottom pivot. Moving the pivot to the top turns that into -420. The last size leaves a panel
  // of 1000 x 540, a label of 980 x 520 and an offset of -270.
  const Step steps[] = {
      {"panel grown by its anchors", [](RectTransform& p) { p.SetAnchorMax({1, 0.5f}); }, {0, 420, 0},
       {-950, -410, 1900, 820}},
      {"panel pivot at its top", [](RectTransform& p) { p.SetPivot({0.5f, 1}); }, {0, -420, 0},
       {-950, -410, 1900, 820}},
      {"panel resized", [](RectTransform& p) { p.SetSizeDelta({-920, 0}); }, {0, -270, 0},
       {-490, -260, 980, 520}},
  };
  for (const Step& step : steps) {
    step.change(*panel);
    expectPlaces(step.name);
    EXPECT_EQ(label->transform()->localPosition(), step.labelLocal) << step.name;
    // Index 2 is the label, after the canvas image and the panel image in draw order.
    EXPECT_EQ(places[2].rect, step.labelRect) << step.name;
  }
}

}  // namespace
}  // namespace engine
