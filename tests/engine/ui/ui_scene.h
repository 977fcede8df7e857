/*
 * Gives each test a world of its own, joined to a platform on construction, in which a UI tree is
 * grown from the top down: a canvas first, then elements under its object or under one another.
 */
#pragma once
// A headless platform (1920 x 1080, input attached to the world) and builders for small UIs.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

// Callers fill this by position and the fields share one type, so reordering them would compile
// and silently change layouts. With both anchors at one point sizeDelta is the size itself;
// anchors {0, 0} and {1, 1} with a zero sizeDelta fill the parent.
struct ElementSpec {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};
};

class UiScene {
 public:
  UiScene() { platform->Attach(world); }

  HeadlessScreen& screen() { return *platform->headlessScreen(); }
  InputSource& input() { return InputSource::Of(*platform); }

  Canvas* MakeCanvas(const std::string& name = "Canvas", RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = mode;
    // Runs after the mode is set, so this layout already follows it; a worldCamera the caller
    // assigns comes later.
    canvas->UpdateLayout();
    return canvas;
  }

  // An element under `parent` (a canvas or another element's object).
  RectTransform* MakeElement(GameObject* parent, const std::string& name, const ElementSpec& spec = {}) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchorMin(spec.anchorMin);
    rect->SetAnchorMax(spec.anchorMax);
    rect->SetPivot(spec.pivot);
    rect->SetSizeDelta(spec.sizeDelta);
    rect->SetAnchoredPosition(spec.anchoredPosition);
    return rect;
  }

  // Declared before the world, so it is built first and destroyed last.
  std::unique_ptr<Platform> platform = Platform::Headless();
  World world;
};

}  // namespace engine::testing
