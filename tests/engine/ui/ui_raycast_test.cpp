#include "engine/ui/ui_raycast.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

const ElementSpec kCentreBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0}};

std::vector<std::string> NamesAt(const World& world, Vector2 p) {
  std::vector<std::string> names;
  for (const RaycastResult& r : RaycastUI(world, p)) names.push_back(r.gameObject->name());
  return names;
}

class UiRaycastTest : public ::testing::Test {
 protected:
  Image* Box(GameObject* parent, const std::string& name) {
    return ui.MakeElement(parent, name, kCentreBox)->gameObject()->AddComponent<Image>();
  }
  UiScene ui;
};

TEST_F(UiRaycastTest, TopMostFirstWithinAndAcrossCanvases) {
  Canvas* back = ui.MakeCanvas("Back");
  Canvas* front = ui.MakeCanvas("Front");
  Image* a = Box(back->gameObject(), "A");
  Box(a->gameObject(), "A child");
  Box(back->gameObject(), "B");
  Box(front->gameObject(), "F");
  EXPECT_EQ(NamesAt(ui.world, {960, 540}), (std::vector<std::string>{"F", "B", "A child", "A"}));

  back->sortingOrder = 5;  // sorting order beats hierarchy order
  EXPECT_EQ(NamesAt(ui.world, {960, 540}), (std::vector<std::string>{"B", "A child", "A", "F"}));

  EXPECT_TRUE(NamesAt(ui.world, {100, 100}).empty());
}

TEST_F(UiRaycastTest, OnlyLiveRaycastTargetsCount) {
  Canvas* canvas = ui.MakeCanvas();
  Image* hidden = Box(canvas->gameObject(), "Hidden");
  Image* off = Box(canvas->gameObject(), "Off");
  Image* passive = Box(canvas->gameObject(), "Passive");
  auto* label = ui.MakeElement(canvas->gameObject(), "Label", kCentreBox)->gameObject()->AddComponent<Text>();
  hidden->gameObject()->SetActive(false);
  off->SetEnabled(false);
  passive->raycastTarget = false;
  EXPECT_EQ(NamesAt(ui.world, {960, 540}),
            std::vector<std::string>{"Label"});  // a text's rect is hit, text or not
  label->raycastTarget = false;
  EXPECT_TRUE(NamesAt(ui.world, {960, 540}).empty());
}

TEST_F(UiRaycastTest, OverlaysLieAboveCameraCanvases) {
  GameObject* cameraObject = ui.world.CreateGameObject("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  Canvas* hud = ui.MakeCanvas("Hud", RenderMode::ScreenSpaceCamera);
  hud->worldCamera = camera;
  hud->sortingOrder = 10;
  Canvas* overlay = ui.MakeCanvas("Overlay");
  Box(hud->gameObject(), "InHud");
  Box(overlay->gameObject(), "InOverlay");
  std::vector<RaycastResult> hits = RaycastUI(ui.world, {960, 540});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject->name(), "InOverlay");
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[1].gameObject->name(), "InHud");
  EXPECT_EQ(hits[1].canvas, hud);
  EXPECT_NEAR(hits[1].distance, 100 - 0.3f, 1e-2f);  // the default plane distance, from the near plane
}

// Past a handful of hits the sort is no longer a plain insertion sort: the order must still be
// the documented one, graphic by graphic.
TEST_F(UiRaycastTest, ManyHitsKeepTheirOrder) {
  const char* canvasNames[] = {"First", "Raised", "Last"};
  std::vector<std::string> drawn[3];
  for (int c = 0; c < 3; ++c) {
    Canvas* canvas = ui.MakeCanvas(canvasNames[c]);
    if (c == 1) canvas->sortingOrder = 5;
    GameObject* parent = canvas->gameObject();
    for (int i = 0; i < 8; ++i) {
      std::string name = std::string(canvasNames[c]) + " " + std::to_string(i);
      // Every other box nested in the one before, so draw order is not sibling order alone.
      Image* box = Box(i % 2 ? parent : canvas->gameObject(), name);
      parent = box->gameObject();
      drawn[c].push_back(name);
    }
  }
  std::vector<std::string> expected;
  for (int c : {1, 2, 0}) expected.insert(expected.end(), drawn[c].rbegin(), drawn[c].rend());
  EXPECT_EQ(NamesAt(ui.world, {960, 540}), expected);
}

// The per-frame form reuses the caller's list and its own between calls: nothing of one call
// shows in the next, and canvases and graphics that come or go in between are seen as they are.
TEST_F(UiRaycastTest, ReusedListsFollowTheSceneBetweenCalls) {
  Canvas* kept = ui.MakeCanvas("Kept");
  Canvas* dropped = ui.MakeCanvas("Dropped");
  Box(kept->gameObject(), "K");
  Image* gone = Box(kept->gameObject(), "Gone");
  Box(dropped->gameObject(), "D");
  std::vector<RaycastResult> hits;
  auto names = [&hits] {
    std::vector<std::string> out;
    for (const RaycastResult& r : hits) out.push_back(r.gameObject ? r.gameObject->name() : "<none>");
    return out;
  };
  RaycastUI(ui.world, {960, 540}, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"D", "Gone", "K"}));

  ui.world.DestroyImmediate(dropped->gameObject());
  ui.world.DestroyImmediate(gone);
  Canvas* added = ui.MakeCanvas("Added");
  Box(added->gameObject(), "A");
  RaycastUI(ui.world, {960, 540}, hits);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "K"}));

  RaycastUI(ui.world, {10, 10}, hits);
  EXPECT_TRUE(hits.empty());
}

// The hit test keeps its list of canvases while the hierarchy stands: a reordered, switched,
// shown or newly parented canvas is ranked as it is now.
TEST_F(UiRaycastTest, CanvasesAreRankedAsTheHierarchyIsNow) {
  Canvas* back = ui.MakeCanvas("Back");
  Canvas* front = ui.MakeCanvas("Front");
  Box(back->gameObject(), "B");
  Box(front->gameObject(), "F");
  GameObject* holder = ui.world.CreateGameObject("Holder");
  holder->SetActive(false);
  Canvas* late = ui.MakeCanvas("Late");
  late->transform()->SetParent(holder->transform());
  Box(late->gameObject(), "L");
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"as built", [] {}, {"F", "B"}},
      {"back made the last root", [&] { back->transform()->SetAsLastSibling(); }, {"B", "F"}},
      {"back switched off", [&] { back->SetEnabled(false); }, {"F"}},
      {"back on, front's object hidden",
       [&] {
         back->SetEnabled(true);
         front->gameObject()->SetActive(false);
       },
       {"B"}},
      {"the holder of a third canvas shown", [&] { holder->SetActive(true); }, {"B", "L"}},
      {"the third canvas put below back", [&] { late->transform()->SetParent(back->transform()); }, {"L", "B"}},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(NamesAt(ui.world, {960, 540}), c.hits) << c.name;
  }
}

// The hit test places each canvas once and tests its graphics along the canvas's way to the
// screen; the lone-element test looks up the canvas and places the chain itself. Both must agree
// for every element, in every render mode, nested canvases and tilted elements included.
TEST_F(UiRaycastTest, AgreesWithTheLoneElementTestInEveryMode) {
  GameObject* cameraObject = ui.world.CreateGameObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  std::vector<Image*> images;
  for (RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera, RenderMode::WorldSpace}) {
    Canvas* canvas = ui.MakeCanvas("Canvas", mode);
    canvas->worldCamera = mode == RenderMode::WorldSpace ? nullptr : camera;
    if (mode == RenderMode::WorldSpace) {
      canvas->rectTransform()->SetSizeDelta({8, 6});
      canvas->transform()->SetPosition({1, 0, 4});
    }
    const float unit = mode == RenderMode::WorldSpace ? 0.01f : 1.0f;
    GameObject* nested = ui.MakeElement(canvas->gameObject(), "Nested", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                             ->gameObject();
    nested->AddComponent<Canvas>();
    Image* wide = Box(canvas->gameObject(), "Wide");
    wide->rectTransform()->SetSizeDelta(Vector2(900, 200) * unit);
    Image* tilted = Box(nested, "Tilted");
    tilted->rectTransform()->SetSizeDelta(Vector2(400, 400) * unit);
    tilted->rectTransform()->SetAnchoredPosition(Vector2(-300, 150) * unit);
    tilted->transform()->SetLocalEulerAngles({0, 40, 15});
    Image* inner = Box(tilted->gameObject(), "Inner");
    inner->rectTransform()->SetSizeDelta(Vector2(150, 150) * unit);
    images.insert(images.end(), {wide, tilted, inner});
  }
  std::map<const Image*, int> hits;
  for (float x = 60; x < 1920; x += 50)
    for (float y = 40; y < 1080; y += 50) {
      std::set<const Graphic*> hit;
      for (const RaycastResult& r : RaycastUI(ui.world, {x, y})) hit.insert(r.graphic.get());
      for (Image* image : images) {
        hits[image] += static_cast<int>(hit.count(image));
        EXPECT_EQ(hit.count(image) == 1, RectangleContainsScreenPoint(*image->rectTransform(), {x, y}))
            << image->gameObject()->name() << " of a " << static_cast<int>(image->canvas()->effectiveRenderMode())
            << " canvas at " << x << ", " << y;
      }
    }
  for (Image* image : images)
    EXPECT_GT(hits[image], 0) << image->gameObject()->name() << " of a "
                              << static_cast<int>(image->canvas()->effectiveRenderMode()) << " canvas is never hit";
}

}  // namespace
}  // namespace engine
