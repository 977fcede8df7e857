/*
 * Pins down how an element's rect, anchored position, Transform and world corners follow from its
 * anchors, pivot, size delta and parent. Most tests build elements under a 1920 x 1080 overlay
 * canvas, change one input and compare rect(), measured from the pivot, or the screen rectangle
 * taken from the world corners. The later tests change the hierarchy itself by reparenting, by
 * adding and destroying components and by copying trees, and expect the next read to follow. Where
 * canvases are scaled, a world step comes before the world corners are read.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

// Compares with gtest's float tolerance, since scaled rectangles may carry rounding; the label
// tells which rectangle of a test failed.
void ExpectRect(const Rect& r, const Rect& expected, const std::string& label) {
  EXPECT_FLOAT_EQ(r.x, expected.x) << label;
  EXPECT_FLOAT_EQ(r.y, expected.y) << label;
  EXPECT_FLOAT_EQ(r.width, expected.width) << label;
  EXPECT_FLOAT_EQ(r.height, expected.height) << label;
}

// The screen-space rectangle an element covers, from its world corners (overlay: world = pixels).
Rect ScreenRect(const RectTransform& rect) {
  // Corners 0 and 2 are taken as the lower left and upper right, which describes the whole element
  // only while it is not rotated.
  auto c = rect.GetWorldCorners();
  return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

// gtest builds a new fixture for each test, so changes to the screen or the canvas do not carry
// over.
class RectTransformTest : public ::testing::Test {
 protected:
  UiScene ui;  // 1920 x 1080
  // Must stay below ui: members are initialised in the order they are declared, and this one calls
  // ui.
  Canvas* canvas = ui.MakeCanvas();
};

TEST_F(RectTransformTest, RectsFollowAnchorsOnA16By9Screen) {
  struct Case {
    const char* name;
    ElementSpec spec;
    Rect local;   // rect()
    Rect screen;  // pixels
  };
  // A spec lists anchorMin, anchorMax, pivot, size delta and anchored position. Size is the
  // anchors' span of the parent plus the size delta: "inset" is 1920 - 40 = 1880 wide. The pivot
  // lands at the anchor point plus the anchored position: for "top right corner" that is (1920 -
  // 10, 1080 - 10) = (1910, 1070), and with the pivot at the element's own top right, its lower
  // left is (1810, 1020).
  const Case cases[] = {
      {"stretched",
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
       {-960, -540, 1920, 1080},
       {0, 0, 1920, 1080}},
      {"inset",
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}},
       {-940, -530, 1880, 1060},
       {20, 10, 1880, 1060}},
      {"bottom strip",
       {{0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0}},
       {-960, 0, 1920, 200},
       {0, 0, 1920, 200}},
      {"top right corner",
       {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}},
       {-100, -50, 100, 50},
       {1810, 1020, 100, 50}},
      {"centred box",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {60, -40}},
       {-150, -50, 300, 100},
       {870, 450, 300, 100}},
      {"left half", {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}}, {0, 0, 960, 1080}, {0, 0, 960, 1080}},
  };
  ExpectRect(canvas->rectTransform()->rect(), {-960, -540, 1920, 1080}, "canvas");
  for (const Case& c : cases) {
    RectTransform* rect = ui.MakeElement(canvas->gameObject(), c.name, c.spec);
    ExpectRect(rect->rect(), c.local, c.name);
    ExpectRect(ScreenRect(*rect), c.screen, c.name);
    EXPECT_EQ(rect->anchoredPosition(), c.spec.anchoredPosition) << c.name;
  }
}

TEST_F(RectTransformTest, NestedElementsUseTheirParentsRect) {
  RectTransform* panel =
      ui.MakeElement(canvas->gameObject(), "Panel", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 0}});
  RectTransform* label =
      ui.MakeElement(panel->gameObject(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
  // Centred on the panel's top right corner at (1920, 300), so the badge starts 20 units before it
  // in x and y, at (1900, 280), and reaches past the panel and the screen without being cut.
  RectTransform* badge =
      ui.MakeElement(panel->gameObject(), "Badge", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {40, 40}, {0, 0}});
  ExpectRect(label->rect(), {-950, -140, 1900, 280}, "label");
  ExpectRect(ScreenRect(*label), {10, 10, 1900, 280}, "label on screen");
  ExpectRect(ScreenRect(*badge), {1900, 280, 40, 40}, "badge on screen");

  // The panel grows: its children keep their anchored positions and follow.
  panel->SetSizeDelta({0, 500});
  // Read without a world step: the label's height is 500 - 20 = 480 as soon as the panel's size is
  // set.
  ExpectRect(ScreenRect(*label), {10, 10, 1900, 480}, "label after growth");
  ExpectRect(ScreenRect(*badge), {1900, 480, 40, 40}, "badge after growth");
}

TEST_F(RectTransformTest, TransformAndAnchoredPositionAgreeBothWays) {
  RectTransform* rect =
      ui.MakeElement(canvas->gameObject(), "Panel", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {400, 100}, {0, 0}});
  Transform* t = rect->transform();
  // Local positions are measured from the canvas's centre, so an element sitting on the bottom
  // anchor is 540 below it.
  EXPECT_EQ(t->localPosition(), Vector3(0, -540, 0));

  // Code moving the Transform (as a sliding panel does) moves the element.
  t->SetLocalPosition({0, -400, 5});
  // The anchor is at local y -540, so a local y of -400 reads as -400 + 540 = 140 above it.
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 140));
  ExpectRect(ScreenRect(*rect), {760, 140, 400, 100}, "moved by transform");

  rect->SetAnchoredPosition({-100, 20});
  EXPECT_EQ(t->localPosition(), Vector3(-100, -520, 5));  // z is the Transform's own
  t->SetPosition({960, 540, 0});                          // world position: the screen centre
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 540));

  // Changing the anchors keeps the anchored position and moves the element.
  rect->SetAnchorMin({0.5f, 1});
  rect->SetAnchorMax({0.5f, 1});
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 540));
  // The anchor is now at the top, 540 above the centre; with the kept anchored y of 540 that makes
  // 1080.
  EXPECT_EQ(t->localPosition().y, 1080.0f);
}

TEST_F(RectTransformTest, ScreenResizeKeepsAnchoredElementsOnTheirAnchors) {
  RectTransform* corner =
      ui.MakeElement(canvas->gameObject(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}});
  ui.screen().SetSize(1280, 720);
  ui.world.Step();  // the canvas lays out again at the end of the frame
  ExpectRect(canvas->rectTransform()->rect(), {-640, -360, 1280, 720}, "canvas");
  // The same 10-unit margin from the new corner: 1280 - 10 - 100 = 1170 and 720 - 10 - 50 = 660.
  ExpectRect(ScreenRect(*corner), {1170, 660, 100, 50}, "corner");
  EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));
}

TEST_F(RectTransformTest, ScaledCanvasMeasuresInCanvasUnits) {
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // The screen is 1.5 times this size in both directions, so the factor is 1.5 however width and
  // height are weighted.
  scaler->referenceResolution = {1280, 720};
  RectTransform* corner =
      ui.MakeElement(canvas->gameObject(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}});
  ExpectRect(canvas->rectTransform()->rect(), {-640, -360, 1280, 720}, "canvas");
  // In canvas units the corner starts at (1170, 660) and measures 100 x 50; each number is
  // multiplied by 1.5 to give pixels.
  ExpectRect(ScreenRect(*corner), {1755, 990, 150, 75}, "corner in pixels");
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.5f);  // written for readers when the canvas is placed
}

TEST_F(RectTransformTest, OffsetsAndSizeWithAnchors) {
  RectTransform* rect =
      ui.MakeElement(canvas->gameObject(), "Bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 0}});
  // offsetMin runs from the lower anchor to the lower left corner, offsetMax from the upper anchor
  // to the upper right one. The bar is therefore 1920 - 20 - 20 = 1880 wide and, with both y
  // anchors at 0, 90 - 10 = 80 high.
  rect->SetOffsetMin({20, 10});
  rect->SetOffsetMax({-20, 90});
  EXPECT_EQ(rect->offsetMin(), Vector2(20, 10));
  EXPECT_EQ(rect->offsetMax(), Vector2(-20, 90));
  ExpectRect(ScreenRect(*rect), {20, 10, 1880, 80}, "bar");
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1000);
  EXPECT_FLOAT_EQ(rect->rect().width, 1000.0f);
  // The anchors already span 1920, so a width of 1000 needs a size delta of 1000 - 1920 = -920.
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, -920.0f);
}

TEST_F(RectTransformTest, AddedToAPlacedObjectTheElementKeepsItsPlace) {
  GameObject* go = ui.world.CreateGameObject("Placed");
  go->transform()->SetParent(canvas->transform(), false);
  go->transform()->SetLocalPosition({100, 50, 0});
  auto* rect = go->AddComponent<RectTransform>();
  EXPECT_EQ(go->transform()->localPosition(), Vector3(100, 50, 0));
  // The new element takes its anchored position from the Transform. Both read (100, 50) because
  // the default anchors refer to the canvas's centre, where local positions start too.
  EXPECT_EQ(rect->anchoredPosition(), Vector2(100, 50));
}

TEST_F(RectTransformTest, TemplatesAreAnchoredAndCopiesFollowTheirNewParent) {
  // A resource tree: the anchored position decides, whatever the Transform says.
  GameObject* prefab = ui.world.CreateTemplateObject("Button");
  auto* prefabRect = prefab->AddComponent<RectTransform>();
  prefabRect->SetAnchorMin({0, 1});
  prefabRect->SetAnchorMax({0, 1});
  prefabRect->SetPivot({0, 1});
  prefabRect->SetSizeDelta({200, 80});
  prefabRect->SetAnchoredPosition({30, -30});

  RectTransform* holder =
      ui.MakeElement(canvas->gameObject(), "Holder", {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 100}});
  GameObject* copy = ui.world.Instantiate(*prefab, holder->transform());
  auto* copyRect = copy->GetComponent<RectTransform>();
  ASSERT_NE(copyRect, nullptr);
  EXPECT_EQ(copyRect->anchoredPosition(), Vector2(30, -30));
  // The holder's top left is at (100, 400). Offset by (30, -30) the copy's pivot, its own top
  // left, is at (130, 370), and 80 units of height put the lower edge at 290.
  ExpectRect(ScreenRect(*copyRect), {130, 290, 200, 80}, "copy");

  // The live copy now follows moves of its Transform.
  copy->transform()->SetLocalPosition({0, 0, 0});
  // Local zero is the holder's pivot, its lower left corner, 300 below the top left anchor.
  EXPECT_EQ(copyRect->anchoredPosition(), Vector2(0, -300));
}

// An element keeps its parent element and its own canvas between reads; whatever changes the
// hierarchy must show in the next read.
TEST_F(RectTransformTest, RectFollowsReparentingAndVanishingParents) {
  // Stretched with no margin, the fill always has its parent's size, so its rect tells which
  // parent was measured.
  const ElementSpec stretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
  RectTransform* wide = ui.MakeElement(canvas->gameObject(), "Wide", {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0}});
  RectTransform* narrow = ui.MakeElement(canvas->gameObject(), "Narrow", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0}});
  RectTransform* fill = ui.MakeElement(wide->gameObject(), "Fill", stretched);
  ExpectRect(fill->rect(), {-200, -150, 400, 300}, "under the wide panel");

  fill->transform()->SetParent(narrow->transform(), false);
  EXPECT_EQ(fill->parentRectTransform(), narrow);
  ExpectRect(fill->rect(), {-100, -50, 200, 100}, "under the narrow panel");

  // Under another canvas, at half the pixels per unit.
  Canvas* other = ui.MakeCanvas("Other");
  other->scaleFactor = 2;
  fill->transform()->SetParent(other->transform(), false);
  // Two pixels to a unit: the 1920 x 1080 screen is 960 x 540 units, centred on the pivot.
  ExpectRect(fill->rect(), {-480, -270, 960, 540}, "under a canvas scaled by 2");
  ui.world.Step();
  ExpectRect(ScreenRect(*fill), {0, 0, 1920, 1080}, "covering the screen");

  // The parent loses its element: the child measures against nothing (a zero rectangle).
  fill->transform()->SetParent(narrow->transform(), false);
  // Destroys the component alone; the object stays on as the fill's parent in the hierarchy.
  ui.world.DestroyImmediate(narrow);
  EXPECT_EQ(fill->parentRectTransform(), nullptr);
  ExpectRect(fill->rect(), {0, 0, 0, 0}, "under an object without an element");
}

TEST_F(RectTransformTest, ACanvasAddedOrRemovedDecidesWhatSizesTheElement) {
  GameObject* go = ui.world.CreateGameObject("Panel");
  auto* panel = go->AddComponent<RectTransform>();
  panel->SetSizeDelta({300, 200});
  // Stretched over the panel to show the size that children see, whether it comes from the size
  // delta or from a canvas.
  RectTransform* fill = ui.MakeElement(go, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  ExpectRect(fill->rect(), {-150, -100, 300, 200}, "under a plain panel");

  auto* own = go->AddComponent<Canvas>();
  EXPECT_EQ(panel->ownCanvas(), own);
  // ownCanvas is the canvas on the element's own object; drivingCanvas is set only while that
  // canvas is a root and so decides the element's size.
  EXPECT_EQ(panel->drivingCanvas(), own);
  ExpectRect(panel->rect(), {-960, -540, 1920, 1080}, "a root canvas takes the screen");
  ExpectRect(fill->rect(), {-960, -540, 1920, 1080}, "and its child follows");

  // Moved under another canvas it is a nested one, sized as an element again.
  go->transform()->SetParent(canvas->transform(), false);
  EXPECT_FALSE(own->isRootCanvas());
  EXPECT_EQ(own->rootCanvas(), canvas);
  EXPECT_EQ(panel->drivingCanvas(), nullptr);
  // The 300 x 200 size delta was overridden while the canvas was a root, not overwritten, so it
  // counts again.
  ExpectRect(fill->rect(), {-150, -100, 300, 200}, "inside the outer canvas");

  // The outer canvas goes: the inner one is a root again.
  ui.world.DestroyImmediate(canvas);
  EXPECT_TRUE(own->isRootCanvas());
  EXPECT_EQ(panel->drivingCanvas(), own);
  ExpectRect(fill->rect(), {-960, -540, 1920, 1080}, "the inner canvas at the root");

  ui.world.DestroyImmediate(own);
  EXPECT_EQ(panel->ownCanvas(), nullptr);
  EXPECT_EQ(panel->drivingCanvas(), nullptr);
  ExpectRect(fill->rect(), {-150, -100, 300, 200}, "no canvas at all");
}

// A copy of a live UI tree has lookups of its own: it measures and places itself under its new
// parent and canvas, and neither it nor the original moves the other.
TEST_F(RectTransformTest, CopiesOfAUiTreeLookUpTheirOwnParents) {
  RectTransform* panel = ui.MakeElement(canvas->gameObject(), "Panel", {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0}});
  GameObject* inner = ui.MakeElement(panel->gameObject(), "Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                          ->gameObject();
  // A canvas nested inside the copied tree, so that the copy also has a root canvas to look up
  // afresh.
  auto* innerCanvas = inner->AddComponent<Canvas>();
  RectTransform* corner = ui.MakeElement(inner, "Corner", {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0}});
  ExpectRect(ScreenRect(*corner), {350, 250, 50, 50}, "original corner");

  Canvas* other = ui.MakeCanvas("Other");
  other->scaleFactor = 2;
  GameObject* copy = ui.world.Instantiate(*panel->gameObject(), other->transform());
  auto* copyPanel = copy->GetComponent<RectTransform>();
  auto* copyCorner = copy->transform()->Find("Inner/Corner")->gameObject()->GetComponent<RectTransform>();
  auto* copyCanvas = copy->transform()->Find("Inner")->gameObject()->GetComponent<Canvas>();
  EXPECT_EQ(copyPanel->parentRectTransform(), other->rectTransform());
  EXPECT_EQ(copyCanvas->rootCanvas(), other);
  EXPECT_EQ(innerCanvas->rootCanvas(), canvas);
  ui.world.Step();
  // The original's lower left (350, 250) and size 50, each doubled by the other canvas's scale.
  ExpectRect(ScreenRect(*copyCorner), {700, 500, 100, 100}, "copied corner, at twice the scale");

  copyPanel->SetSizeDelta({200, 100});
  ui.world.Step();
  // The copy is now 200 x 100 units, so its corner starts at (150, 50), or (300, 100) in pixels.
  ExpectRect(ScreenRect(*copyCorner), {300, 100, 100, 100}, "copied corner of the shrunk copy");
  ExpectRect(ScreenRect(*corner), {350, 250, 50, 50}, "original corner, untouched");
}

}  // namespace
}  // namespace engine
