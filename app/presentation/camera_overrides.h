#pragma once
// Places the camera for the play mode stored in "arEnabled": AR at (0, 0, -35) with Fov_3D, 2D at
// (0, 0, -15) with Fov_2D. Runs in the first frame, after every creation call, so a start page's
// forced mode is already stored.
#include <optional>

#include "app/story/savable.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

class CameraOverrides : public engine::Behaviour {
  ENGINE_COMPONENT(CameraOverrides, engine::Behaviour)

 public:
  static constexpr float kArCameraZ = -35;
  static constexpr float k2DCameraZ = -15;

  float Fov_3D = 31.7187f;
  float Fov_2D = 49.5f;

  void Start() override;

 private:
  std::optional<Savable> _arEnabled;
  engine::Ref<engine::Camera> camera;
};
