#include "app/presentation/camera_ray.h"

#include <string_view>

#include "app/presentation/touch_turner.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {

// How far a tap reaches into the scene.
constexpr float kTapDistance = 150;

struct OptionText {
  std::string_view name;
  ChoiceDirection side;
};
// Names of the option text objects in the cube display resources.
constexpr OptionText kOptionTexts[] = {{"UpOptionText", ChoiceDirection::Up},
                                       {"DownOptionText", ChoiceDirection::Down},
                                       {"LeftOptionText", ChoiceDirection::Left},
                                       {"RightOptionText", ChoiceDirection::Right}};

}  // namespace

void CameraRay::Update() {
  // A tap: the primary pointer (mouse button 0 or the first finger) was released this frame.
  if (!engine::Input::GetMouseButtonUp(0)) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  RaycastAndMove(cam->ScreenPointToRay(engine::Input::mousePosition()));
}

void CameraRay::RaycastAndMove(const engine::Ray& ray) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, hit, kTapDistance)) return;
  const engine::GameObject* go = hit.gameObject();
  if (!go) return;
  for (const OptionText& text : kOptionTexts) {
    if (go->name() != text.name) continue;
    // No turner in the scene (AR mode, say): a tap has nothing to move.
    if (TouchTurner* turner = TouchTurner::Instance()) turner->AutoMove(text.side);
    return;
  }
}
