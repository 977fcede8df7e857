/*
 * Checks that Canvas::UpdateLayout, which fills a list of graphics and a matching list of places,
 * keeps up with the object tree. One test drives a single tree through a chain of changes and,
 * after each, compares the walk with a written list of names and with GraphicsInDrawOrder. The
 * other lays out a canvas before copying it, then checks that the copy lists its own graphic.
 */
#include "engine/ui/layout_plan.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/image.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

std::vector<std::string> Names(const std::vector<Graphic*>& graphics) {
  std::vector<std::string> out;
  for (const Graphic* g : graphics) out.push_back(g->gameObject()->name());
  return out;
}

// The walk's kept plan against the draw order read from the hierarchy as it is: every change of
// shape, activation or a nested canvas's switch must show in the next walk.
TEST(LayoutPlanTest, TheWalkFollowsEveryChangeOfTheTree) {
  UiScene ui;
  Canvas* canvas = ui.MakeCanvas();
  // Each box is 10 units smaller than its parent in both directions, so A is 1910 x 1070 and A1
  // 1900 x 1060; a place paired with a graphic of another depth shows up as a wrong rect.
  auto box = [&](GameObject* parent, const char* name) {
    RectTransform* rect = ui.MakeElement(parent, name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {0, 0}});
    rect->gameObject()->AddComponent<Image>();
    return rect->gameObject();
  };
  GameObject* a = box(canvas->gameObject(), "A");
  GameObject* a1 = box(a, "A1");
  GameObject* b = box(canvas->gameObject(), "B");
  GameObject* loose = ui.world.CreateGameObject("Loose");
  loose->AddComponent<RectTransform>()->SetSizeDelta({40, 40});
  Image* added = nullptr;
  Canvas* nested = nullptr;

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> drawn;
  };
  // The cases share one tree and run in order, each starting from what the last one left. The
  // lambdas capture by reference because added and nested are still null here and are set by
  // earlier cases.
  const Case cases[] = {
      {"as built", [] {}, {"A", "A1", "B"}},
      {"B put first", [&] { b->transform()->SetAsFirstSibling(); }, {"B", "A", "A1"}},
      {"an image added to a bare object", [&] { added = loose->AddComponent<Image>(); }, {"B", "A", "A1"}},
      {"that object put under B", [&] { loose->transform()->SetParent(b->transform(), false); },
       {"B", "Loose", "A", "A1"}},
      {"A deactivated", [&] { a->SetActive(false); }, {"B", "Loose"}},
      {"A back, as a disabled nested canvas",
       [&] {
         a->SetActive(true);
         nested = a->AddComponent<Canvas>();
         nested->SetEnabled(false);
       },
       {"B", "Loose"}},
      {"the nested canvas on again", [&] { nested->SetEnabled(true); }, {"B", "Loose", "A", "A1"}},
      {"the nested canvas removed, A1 destroyed",
       [&] {
         ui.world.DestroyImmediate(nested);
         ui.world.DestroyImmediate(a1);
       },
       {"B", "Loose", "A"}},
      {"the added image destroyed", [&] { ui.world.DestroyImmediate(added); }, {"B", "A"}},
  };
  // Both vectors are reused for every walk, so UpdateLayout has to replace their contents, not
  // append to them.
  std::vector<Graphic*> graphics;
  std::vector<GraphicPlace> places;
  for (const Case& c : cases) {
    c.change();
    canvas->UpdateLayout(graphics, places);
    EXPECT_EQ(Names(graphics), c.drawn) << c.name;
    EXPECT_EQ(graphics, canvas->GraphicsInDrawOrder()) << c.name;
    ASSERT_EQ(places.size(), graphics.size()) << c.name;
    for (size_t i = 0; i < graphics.size(); ++i)
      EXPECT_EQ(places[i].rect, graphics[i]->rectTransform()->rect()) << c.name << ": " << graphics[i]->gameObject()->name();
  }
}

// A copied canvas walks its own tree, never the original's.
TEST(LayoutPlanTest, ACopiedCanvasWalksItsOwnTree) {
  UiScene ui;
  Canvas* canvas = ui.MakeCanvas("Original");
  ui.MakeElement(canvas->gameObject(), "Box")->gameObject()->AddComponent<Image>();
  std::vector<Graphic*> graphics;
  std::vector<GraphicPlace> places;
  canvas->UpdateLayout(graphics, places);  // the original has planned its tree

  GameObject* copy = ui.world.Instantiate(*canvas->gameObject());
  auto* copyCanvas = copy->GetComponent<Canvas>();
  copyCanvas->UpdateLayout(graphics, places);
  ASSERT_EQ(graphics.size(), 1u);
  // Names cannot tell the copied box from the original, so the parent transform is compared
  // instead.
  EXPECT_EQ(graphics[0]->gameObject()->transform()->parent(), copy->transform());
  EXPECT_EQ(graphics, copyCanvas->GraphicsInDrawOrder());
}

}  // namespace
}  // namespace engine
