// UI figures: a frame of the event system with the pointer over a button of a menu (an overlay
// canvas of 40 elements in panels with canvas groups, over a camera canvas of 20), and the hit test
// alone into a list kept by the caller. Time and heap allocations per frame; target: none.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycast.h"

namespace {

using namespace engine;

constexpr Vector2 kOverButton{960, 540};

// A 1920 x 1080 headless screen; the last element of the menu is a button at the centre.
struct MenuScene {
  MenuScene() {
    platform->Attach(world);
    GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    Camera* camera = cameraObject->AddComponent<Camera>();
    Canvas* hud = MakeCanvas("Hud", RenderMode::ScreenSpaceCamera);
    hud->worldCamera = camera;
    Canvas* menu = MakeCanvas("Menu", RenderMode::ScreenSpaceOverlay);
    for (int i = 0; i < 20; ++i) Element(hud->gameObject(), "Hud " + std::to_string(i), {300, 300});
    for (int p = 0; p < 4; ++p) {
      GameObject* panel = Element(menu->gameObject(), "Panel " + std::to_string(p), {1600, 900});
      panel->AddComponent<CanvasGroup>();
      for (int i = 0; i < 9; ++i) Element(panel, "Item " + std::to_string(i), {200 + 40.0f * i, 120});
    }
    button = Element(menu->gameObject(), "Button", {200, 100})->AddComponent<Button>();
    EventSystem::EnsureExists(world);
    InputSource::Of(*platform).MouseMove(kOverButton);
    world.RunFrames(3);
  }

  Canvas* MakeCanvas(const std::string& name, RenderMode mode) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = mode;
    return canvas;
  }

  // A centred element with an image.
  GameObject* Element(GameObject* parent, const std::string& name, Vector2 size) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    go->AddComponent<Image>();
    return go;
  }

  std::unique_ptr<Platform> platform = Platform::Headless();
  World world;
  Button* button = nullptr;
};

void CountAllocations(benchmark::State& state, long before, long frames) {
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames > 0 ? frames : 1);
}

// A whole frame: canvas layout, the event system's hit test and the button's hover state.
void BM_UiFramePointerOverButton(benchmark::State& state) {
  MenuScene scene;
  if (EventSystem::current()->hoveredButton() != scene.button) {
    state.SkipWithError("the button is not under the pointer");
    return;
  }
  const long before = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    scene.world.Step();
    ++frames;
  }
  CountAllocations(state, before, frames);
}
BENCHMARK(BM_UiFramePointerOverButton)->Unit(benchmark::kMicrosecond);

// The hit test alone, every element of both canvases under the point.
void BM_UiHitTestIntoKeptList(benchmark::State& state) {
  MenuScene scene;
  std::vector<RaycastResult> hits;
  RaycastUI(scene.world, kOverButton, hits);
  const long before = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    RaycastUI(scene.world, kOverButton, hits);
    benchmark::DoNotOptimize(hits.data());
    ++frames;
  }
  CountAllocations(state, before, frames);
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiHitTestIntoKeptList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
