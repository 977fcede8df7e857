#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/standalone_input_module.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

// A menu corner: a 200 x 100 button at the top left of a 1920 x 1080 overlay canvas, inside a
// panel with a canvas group.
class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = ui.MakeCanvas();
    RectTransform* panel =
        ui.MakeElement(canvas->gameObject(), "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    group = panel->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* rect =
        ui.MakeElement(panel->gameObject(), "Menu", {{0, 1}, {0, 1}, {0, 1}, {200, 100}, {0, 0}});
    image = rect->gameObject()->AddComponent<Image>();
    button = rect->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    events = EventSystem::EnsureExists(ui.world);
  }

  void MoveMouse(Vector2 p) {
    ui.input().MouseMove(p);
    ui.world.Step();
  }
  void Click(Vector2 down, Vector2 up) {
    ui.input().MouseDown(0, down);
    ui.world.Step();
    ui.input().MouseUp(0, up);
    ui.world.Step();
  }

  UiScene ui;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  Image* image = nullptr;
  Button* button = nullptr;
  EventSystem* events = nullptr;
  int clicks = 0;
};

TEST_F(EventSystemTest, PointerOverAButtonIsOverUi) {
  ASSERT_EQ(EventSystem::current(), events);
  EXPECT_EQ(events->gameObject()->name(), "EventSystem");
  EXPECT_NE(events->GetComponent<StandaloneInputModule>(), nullptr) << "made with its input module";
  EXPECT_EQ(EventSystem::EnsureExists(ui.world), events);  // no second one

  struct Case {
    Vector2 pointer;
    bool over;
  };
  const Case cases[] = {{{100, 1030}, true},  {{0, 1079}, true},   {{199, 980}, true},
                        {{200, 1030}, false}, {{100, 979}, false}, {{960, 540}, false}};
  for (const Case& c : cases) {
    MoveMouse(c.pointer);
    EXPECT_EQ(events->IsPointerOverGameObject(), c.over) << c.pointer.x << ", " << c.pointer.y;
    EXPECT_EQ(events->IsPointerOverGameObject(-1), c.over);
  }

  MoveMouse({100, 1030});
  EXPECT_EQ(events->Raycast({100, 1030}), button->gameObject());

  // A group that lets raycasts through leaves nothing under the pointer.
  group->blocksRaycasts = false;
  EXPECT_FALSE(events->IsPointerOverGameObject());
  group->blocksRaycasts = true;
  group->SetEnabled(false);  // a disabled group has no effect
  EXPECT_TRUE(events->IsPointerOverGameObject());
  group->SetEnabled(true);

  image->raycastTarget = false;
  EXPECT_FALSE(events->IsPointerOverGameObject());
  image->raycastTarget = true;
  canvas->SetEnabled(false);
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, TouchesAreFoundByFingerId) {
  ui.input().PointerDown(3, {100, 1030});
  ui.input().PointerDown(5, {960, 540});
  ui.world.Step();
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  EXPECT_FALSE(events->IsPointerOverGameObject(5));
  EXPECT_FALSE(events->IsPointerOverGameObject(7));  // no such finger this frame
}

TEST_F(EventSystemTest, PressAndReleaseOverTheButtonClicksIt) {
  Click({100, 1030}, {150, 1000});
  EXPECT_EQ(clicks, 1);

  Click({100, 1030}, {960, 540});  // released elsewhere
  EXPECT_EQ(clicks, 1);
  Click({960, 540}, {100, 1030});  // pressed elsewhere
  EXPECT_EQ(clicks, 1);

  button->interactable = false;
  Click({100, 1030}, {100, 1030});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  group->interactable = false;
  Click({100, 1030}, {100, 1030});
  EXPECT_EQ(clicks, 1);
  group->interactable = true;

  // A tap on a touch screen is the primary pointer.
  ui.input().Tap({100, 1030});
  ui.world.RunFrames(2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ButtonShowsPointerStatesThroughItsTint) {
  MoveMouse({960, 540});
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  MoveMouse({100, 1030});
  EXPECT_EQ(events->hoveredButton(), button);
  EXPECT_EQ(image->tint(), button->colors.highlightedColor);
  ui.input().MouseDown(0, {100, 1030});
  ui.world.Step();
  EXPECT_EQ(events->pressedButton(), button);
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  ui.input().MouseUp(0, {960, 540});
  ui.world.Step();
  EXPECT_EQ(events->pressedButton(), nullptr);
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  EXPECT_EQ(image->color, Color::white());  // the tint never touches the graphic's own colour
}

// A click runs scene code in the middle of the event system's frame: it may take the pressed
// button's whole canvas away and put another under the pointer. The next frames see the new one.
TEST_F(EventSystemTest, AClickMayReplaceTheCanvasUnderThePointer) {
  Button* replacement = nullptr;
  button->onClick.AddListener([this, &replacement] {
    ui.world.DestroyImmediate(canvas->gameObject());
    Canvas* next = ui.MakeCanvas("Next");
    RectTransform* rect = ui.MakeElement(next->gameObject(), "Other", {{0, 1}, {0, 1}, {0, 1}, {200, 100}, {0, 0}});
    rect->gameObject()->AddComponent<Image>();
    replacement = rect->gameObject()->AddComponent<Button>();
  });
  Click({100, 1030}, {100, 1030});
  EXPECT_EQ(clicks, 1);
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(events->pressedButton(), nullptr);
  MoveMouse({110, 1040});
  EXPECT_EQ(events->hoveredButton(), replacement);
  EXPECT_EQ(events->Raycast({110, 1040}), replacement->gameObject());
}

// The hit test measures the canvas as it is at the frame: a button moved, resized through its
// parent or carried to another canvas between frames is hovered and clicked where it is now,
// and no longer where it was.
TEST_F(EventSystemTest, MovedButtonsAreHitWhereTheyAreNow) {
  RectTransform* menu = button->GetComponent<RectTransform>();
  RectTransform* panel = menu->parentRectTransform();
  Canvas* other = ui.MakeCanvas("Other");
  other->scaleFactor = 2;
  struct Case {
    const char* name;
    std::function<void()> move;
    Vector2 now, before;
  };
  const Case cases[] = {
      {"moved by its anchored position", [&] { menu->SetAnchoredPosition({400, -200}); }, {500, 830}, {100, 1030}},
      {"moved by its transform", [&] { menu->transform()->SetLocalPosition({-960, 540, 0}); }, {100, 1030},
       {500, 830}},
      {"its panel shrunk to the lower half", [&] { panel->SetAnchorMax({1, 0.5f}); }, {100, 490}, {100, 1030}},
      {"carried to a canvas scaled by 2",
       [&] {
         menu->transform()->SetParent(other->transform(), false);
         menu->SetAnchoredPosition({0, 0});
       },
       {300, 1000}, {100, 490}},
  };
  for (const Case& c : cases) {
    c.move();
    MoveMouse(c.before);
    EXPECT_EQ(events->hoveredButton(), nullptr) << c.name << ": where it was";
    MoveMouse(c.now);
    EXPECT_EQ(events->hoveredButton(), button) << c.name;
    const int before = clicks;
    Click(c.now, c.now);
    EXPECT_EQ(clicks, before + 1) << c.name;
  }
}

}  // namespace
}  // namespace engine
