#include "engine/ui/safe_area_fitter.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

// Pixels of an element on an overlay canvas: its world corners are screen pixels.
Rect PixelsOf(const RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

void ExpectRect(const Rect& got, const Rect& want, const std::string& label) {
  EXPECT_NEAR(got.xMin(), want.xMin(), 0.01f) << label;
  EXPECT_NEAR(got.yMin(), want.yMin(), 0.01f) << label;
  EXPECT_NEAR(got.xMax(), want.xMax(), 0.01f) << label;
  EXPECT_NEAR(got.yMax(), want.yMax(), 0.01f) << label;
}

// A 100-pixel button in the top right corner and a bar stretched along the bottom, both fitted,
// beside a full-screen background that is not.
TEST(SafeAreaFitterTest, CornerAndEdgeElementsMoveInsideTheInsets) {
  struct Case {
    const char* label;
    int width, height;
    SafeAreaInsets insets;
    Rect corner, bar;  // expected pixels
  };
  const Case cases[] = {
      {"none", 1920, 1080, {}, Rect::MinMaxRect(1820, 980, 1920, 1080), Rect::MinMaxRect(0, 0, 1920, 50)},
      {"a top notch, upright", 1080, 2340, {0, 120, 0, 0}, Rect::MinMaxRect(980, 2120, 1080, 2220),
       Rect::MinMaxRect(0, 0, 1080, 50)},
      {"a side notch, sideways", 2340, 1080, {120, 0, 0, 60}, Rect::MinMaxRect(2240, 980, 2340, 1080),
       Rect::MinMaxRect(120, 60, 2340, 110)},
      {"all four", 1920, 1080, {10, 20, 30, 40}, Rect::MinMaxRect(1790, 960, 1890, 1060),
       Rect::MinMaxRect(10, 40, 1890, 90)},
  };
  for (const Case& c : cases) {
    UiScene ui;
    ASSERT_TRUE(ui.screen().SetSize(c.width, c.height));
    ASSERT_TRUE(ui.screen().SetSafeAreaInsets(c.insets));
    Canvas* canvas = ui.MakeCanvas();
    RectTransform* background = ui.MakeElement(canvas->gameObject(), "Background", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
    RectTransform* corner = ui.MakeElement(canvas->gameObject(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {100, 100}});
    RectTransform* bar = ui.MakeElement(canvas->gameObject(), "Bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}});
    corner->gameObject()->AddComponent<SafeAreaFitter>()->Fit();
    bar->gameObject()->AddComponent<SafeAreaFitter>()->Fit();
    canvas->UpdateLayout();
    ExpectRect(PixelsOf(*corner), c.corner, std::string(c.label) + ": corner");
    ExpectRect(PixelsOf(*bar), c.bar, std::string(c.label) + ": bar");
    ExpectRect(PixelsOf(*background), Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height)),
               std::string(c.label) + ": background");
  }
}

// The insets change (a turn, a resized page) and the element follows from its authored anchors,
// not from the ones fitted before; anchors another component sets become the authored ones.
TEST(SafeAreaFitterTest, RefitsFromTheAuthoredAnchors) {
  UiScene ui;
  Canvas* canvas = ui.MakeCanvas();
  RectTransform* corner = ui.MakeElement(canvas->gameObject(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {100, 100}});
  auto* fitter = corner->gameObject()->AddComponent<SafeAreaFitter>();
  ui.screen().SetSafeAreaInsets({0, 0, 192, 108});
  fitter->Fit();
  ui.screen().SetSafeAreaInsets({0, 108, 192, 0});
  fitter->Fit();
  fitter->Fit();
  EXPECT_EQ(corner->anchorMin(), Vector2(0.9f, 0.9f));
  corner->SetAnchorMin({0, 0});
  corner->SetAnchorMax({0, 0});
  fitter->Fit();
  EXPECT_EQ(corner->anchorMin(), Vector2(0, 0));  // the bottom left has no inset
}

// Fitted only where the parent covers the screen: below a full-screen page, not below a smaller
// panel nor on a world-space canvas.
TEST(SafeAreaFitterTest, OnlyWhereTheParentCoversTheScreen) {
  UiScene ui;
  ui.screen().SetSafeAreaInsets({100, 0, 0, 0});
  Canvas* canvas = ui.MakeCanvas();
  RectTransform* page = ui.MakeElement(canvas->gameObject(), "Page", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
  RectTransform* panel = ui.MakeElement(canvas->gameObject(), "Panel", {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}});
  RectTransform* onPage = ui.MakeElement(page->gameObject(), "OnPage", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
  RectTransform* onPanel = ui.MakeElement(panel->gameObject(), "OnPanel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
  Canvas* world = ui.MakeCanvas("Sign", RenderMode::WorldSpace);
  RectTransform* onSign = ui.MakeElement(world->gameObject(), "OnSign", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
  struct Case {
    const char* label;
    RectTransform* rect;
    float expectedMinX;
  } cases[] = {{"below a full-screen page", onPage, 100.0f / 1920}, {"below a smaller panel", onPanel, 0}, {"on a world canvas", onSign, 0}};
  for (const Case& c : cases) {
    c.rect->gameObject()->AddComponent<SafeAreaFitter>()->Fit();
    EXPECT_FLOAT_EQ(c.rect->anchorMin().x, c.expectedMinX) << c.label;
  }
}

}  // namespace
}  // namespace engine
