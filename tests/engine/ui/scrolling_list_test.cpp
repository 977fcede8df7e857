// A list as a UI builds one: rows stacked by a vertical layout group inside content that a
// scroll rect moves in a masked viewport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_raycast.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

// Stacked rows, their order and sizes changing: each child goes below the one before it, from
// the group's top edge, across the group's width less the padding, at its own height.
TEST(VerticalLayoutGroupTest, StacksActiveChildrenDownFromTheTopInSiblingOrder) {
  UiScene ui;
  Canvas* canvas = ui.MakeCanvas();
  RectTransform* group = ui.MakeElement(canvas->gameObject(), "Group", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {400, 80}, {0, 0}});
  auto* layout = group->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->paddingTop = 5;
  layout->paddingLeft = 10;
  layout->paddingRight = 30;
  layout->spacing = 2;
  // Children start anywhere, with any anchors: a stretched one keeps the height it had.
  RectTransform* a = ui.MakeElement(group->gameObject(), "A", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {300, 300}});
  RectTransform* b = ui.MakeElement(group->gameObject(), "B", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -50}, {0, 0}});
  RectTransform* c = ui.MakeElement(group->gameObject(), "C", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {0, 0}});
  // The top edge and left edge of a child in the group's space.
  auto topLeft = [&](RectTransform* r) {
    Vector3 p = group->transform()->InverseTransformPoint(r->transform()->TransformPoint({r->rect().xMin(), r->rect().yMax(), 0}));
    return Vector2(p.x, p.y);
  };
  const float groupTop = group->rect().yMax(), groupLeft = group->rect().xMin();

  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<RectTransform*, float>> tops;  // child, distance of its top below the group's
  };
  const std::vector<Case> cases = {
      {"as made", [] {}, {{a, 5}, {b, 47}, {c, 79}}},
      {"C first", [&] { c->transform()->SetAsFirstSibling(); }, {{c, 5}, {a, 27}, {b, 69}}},
      {"A hidden", [&] { a->gameObject()->SetActive(false); }, {{c, 5}, {b, 27}}},
      {"B taller", [&] { b->SetSizeDelta({b->sizeDelta().x, 60}); }, {{c, 5}, {b, 27}}},
      {"A back", [&] { a->gameObject()->SetActive(true); }, {{c, 5}, {a, 27}, {b, 69}}},
  };
  float expectedHeights[] = {5 + 40 + 2 + 30 + 2 + 20, 5 + 20 + 2 + 40 + 2 + 30, 5 + 20 + 2 + 30, 5 + 20 + 2 + 60,
                             5 + 20 + 2 + 40 + 2 + 60};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    cases[i].change();
    EXPECT_FLOAT_EQ(layout->LayOutChildren(), expectedHeights[i]);
    for (auto [child, top] : cases[i].tops) {
      EXPECT_NEAR(topLeft(child).y, groupTop - top, 1e-3f) << child->gameObject()->name();
      EXPECT_NEAR(topLeft(child).x, groupLeft + 10, 1e-3f) << child->gameObject()->name();
      EXPECT_NEAR(child->rect().width, 360, 1e-3f) << child->gameObject()->name();
    }
  }
  EXPECT_NEAR(c->rect().height, 20, 1e-3f);
  EXPECT_NEAR(b->rect().height, 60, 1e-3f);
}

// A 300-tall viewport (a mask and a scroll rect with 100-unit steps) over five 100-tall rows,
// each a button counting its clicks. The canvas is an overlay at scale 1: units are pixels.
class ScrollingListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = ui.MakeCanvas();
    viewport = ui.MakeElement(canvas->gameObject(), "Viewport", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {0, 0}});
    mask = viewport->gameObject()->AddComponent<RectMask>();
    content = ui.MakeElement(viewport->gameObject(), "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 500}, {0, 0}});
    content->gameObject()->AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < 5; ++i) {
      RectTransform* row = ui.MakeElement(content->gameObject(), "Row" + std::to_string(i), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0}});
      row->gameObject()->AddComponent<Image>();
      row->gameObject()->AddComponent<Button>()->onClick.AddListener([this, i] { ++clicks[i]; });
    }
    scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->step = 100;
    EventSystem::EnsureExists(ui.world);
    ui.world.Step();
  }

  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (Graphic* g : canvas->GraphicsInDrawOrder()) out.push_back(g->gameObject()->name());
    return out;
  }
  std::string HitAt(Vector2 p) const {
    std::vector<RaycastResult> hits = RaycastUI(ui.world, p);
    return hits.empty() ? "" : hits.front().gameObject->name();
  }
  void Drag(float fromY, float toY, int frames) {
    ui.input().MouseMove({960, fromY});
    ui.input().MouseDown(0, {960, fromY});
    ui.world.Step();
    for (int f = 1; f <= frames; ++f) {
      ui.input().MouseMove({960, fromY + (toY - fromY) * f / frames});
      ui.world.Step();
    }
    ui.input().MouseUp(0, {960, toY});
    ui.world.Step();
  }
  void Tap(float y) { Drag(y, y, 1); }

  UiScene ui;
  Canvas* canvas = nullptr;
  RectTransform *viewport = nullptr, *content = nullptr;
  RectMask* mask = nullptr;
  ScrollRect* scroll = nullptr;
  int clicks[5] = {};
};

// The viewport spans y 390..690 on the screen: rows 0-2 fit, 3 and 4 hang below it.
TEST_F(ScrollingListTest, OnlyRowsInsideTheViewportAreDrawnOrHit) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Drawn(), (Names{"Row0", "Row1", "Row2"}));
  EXPECT_EQ(HitAt({960, 640}), "Row0");
  EXPECT_EQ(HitAt({960, 340}), "") << "row 3 lies outside the viewport";
  mask->SetEnabled(false);
  EXPECT_EQ(Drawn(), (Names{"Row0", "Row1", "Row2", "Row3", "Row4"}));
  EXPECT_EQ(HitAt({960, 340}), "Row3");
  mask->SetEnabled(true);
  // Half a row scrolled: rows cut by the edges are left out whole.
  content->SetAnchoredPosition({0, 50});
  EXPECT_EQ(Drawn(), (Names{"Row1", "Row2"}));
  EXPECT_EQ(HitAt({960, 680}), "");
}

TEST_F(ScrollingListTest, DragsScrollByWholeRowsWithinTheContentAndTapsStillClick) {
  EXPECT_FLOAT_EQ(scroll->maxOffset(), 200);
  Tap(640);
  EXPECT_EQ(clicks[0], 1) << "a tap on a row is a click";
  Drag(640, 760, 6);  // up by 120: a step, rounded
  EXPECT_FLOAT_EQ(scroll->offset(), 100);
  EXPECT_EQ(clicks[0] + clicks[1], 1) << "a drag that scrolled clicks nothing";
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Row1", "Row2", "Row3"}));
  Drag(450, 1050, 10);  // far past the end
  EXPECT_FLOAT_EQ(scroll->offset(), 200);
  Tap(440);
  EXPECT_EQ(clicks[4], 1) << "the last row, scrolled in, takes taps";
  Drag(640, 100, 10);  // far back past the top
  EXPECT_FLOAT_EQ(scroll->offset(), 0);
  Drag(200, 600, 5);  // starting outside the viewport is no scroll
  EXPECT_FLOAT_EQ(scroll->offset(), 0);
  // Content cut to two rows: nothing left to scroll, the offset comes back.
  content->SetAnchoredPosition({0, 100});
  content->SetSizeDelta({0, 200});
  ui.world.Step();
  EXPECT_FLOAT_EQ(scroll->maxOffset(), 0);
  EXPECT_FLOAT_EQ(scroll->offset(), 0);
}

}  // namespace
}  // namespace engine
