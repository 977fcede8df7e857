#pragma once
// A headless world for the gaze input: a 1920 x 1080 screen, a main camera at (0, 0, -10) looking
// along +z, the caster on its own object beside it (so the view ray and the tap ray can point at
// different things), a UI corner (200 x 100 at the top left) with an event system, and boxes
// placed along rays with a responder that writes every call it gets into one shared list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/input/gaze_caster.h"
#include "app/input/gaze_responder.h"
#include "app/input/register_input.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input_source.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace gaze_test {

// Writes "<object> enter|exit|trigger|end" for each call.
class RecordingResponder : public engine::Behaviour, public GazeResponder {
  ENGINE_COMPONENT(RecordingResponder, engine::Behaviour)

 public:
  std::vector<std::string>* calls = nullptr;
  void OnGazeEnter() override { Write("enter"); }
  void OnGazeExit() override { Write("exit"); }
  void OnGazeTrigger() override { Write("trigger"); }
  void OnGazeTriggerEnd() override { Write("end"); }

 private:
  void Write(const char* what) {
    if (calls) calls->push_back(gameObject()->name() + " " + what);
  }
};

class GazeWorld : public ::testing::Test {
 protected:
  using Mode = GazeCaster::GazeModeEnum;
  static constexpr engine::Vector2 kCentre{960, 540};
  static constexpr engine::Vector2 kUiCorner{100, 1030};
  static constexpr engine::Vector2 kRightSide{1700, 540};

  GazeWorld() {
    FlennCube::FlennCubeSDK::ResetStaticState();  // the fullscreen view, whatever ran before
    platform->Attach(world);
    RegisterInputComponents(registry);
    EXPECT_TRUE(platform->headlessScreen()->SetSize(1920, 1080));
    engine::GameObject* cameraObject = world.CreateGameObject("ARCamera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition(engine::Vector3(0, 0, -10));
    camera = cameraObject->AddComponent<engine::Camera>();

    engine::GameObject* canvasObject = world.CreateGameObject("SDKCanvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->UpdateLayout();
    engine::GameObject* corner = world.CreateGameObject("MenuCorner");
    corner->transform()->SetParent(canvasObject->transform(), false);
    auto* rect = corner->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({200, 100});
    rect->SetAnchoredPosition({0, 0});
    corner->AddComponent<engine::Image>();
    corner->AddComponent<engine::Button>();
    engine::EventSystem::EnsureExists(world);

    casterObject = world.CreateGameObject("GazeCaster");
    casterObject->transform()->SetPosition(engine::Vector3(0, 0, -10));
    caster = casterObject->AddComponent<GazeCaster>();
  }
  ~GazeWorld() override {
    // The caster's instance is process-wide; the next test starts without one.
    if (caster) world.DestroyImmediate(caster->gameObject());
  }

  engine::InputSource& input() { return engine::InputSource::Of(*platform); }

  // A 1-unit box 10 units in front of the camera, under this screen point.
  engine::GameObject* BoxUnder(const std::string& name, engine::Vector2 screenPoint, bool responder = true,
                               const std::string& tag = "TapInput") {
    engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(screenPoint.x, screenPoint.y, 0));
    engine::GameObject* go = world.CreateGameObject(name);
    go->SetTag(tag);
    go->transform()->SetPosition(ray.origin() + ray.direction() * 10.0f);
    go->AddComponent<engine::BoxCollider>();
    if (responder) go->AddComponent<RecordingResponder>()->calls = &calls;
    return go;
  }
  // Turns the view ray toward an object.
  void Look(engine::GameObject* target) { casterObject->transform()->LookAt(target->transform()->position()); }
  void LookAway() { casterObject->transform()->LookAt(engine::Vector3(0, 100, -10)); }
  // Skips the caster's deferred start and settles its mode now.
  void SetMode(Mode mode) { caster->ChangeInputMode(mode); }
  void Frame() { world.Step(); }
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  engine::Registry registry;
  engine::Camera* camera = nullptr;
  engine::GameObject* casterObject = nullptr;
  GazeCaster* caster = nullptr;
  std::vector<std::string> calls;
};

}  // namespace gaze_test
