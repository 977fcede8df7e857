#pragma once
// Places the camera for the play mode stored in "arEnabled": AR at (0, 0, -35), 2D at (0, 0, -15)
// with Fov_2D. Runs in the first frame, after every creation call, so a start page's forced mode
// is already stored.
//
// AR: the view is what the phone's camera sees, and a phone's camera turns with the phone. Its
// frames are cameraAspect (long side over short side) with Fov_3D across the short side; held
// sideways that is the view's height, held upright its width. The view shows the frame cropped to
// cover the screen, never stretched, so its vertical field of view is the angle that crop spans:
// Fov_3D on any landscape screen up to the camera's own shape, less on a wider one, and on an
// upright phone the angle across the frame's long side (or less, for a screen taller than the
// frame). It follows the view's shape (a turn, a resized window, the headset's eyes) every frame.
// A real camera's image, where a front end draws one, sets the angle its own crop spans instead.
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
  float cameraAspect = 16.0f / 9.0f;

  void Start() override;
  void Update() override;

  // The AR view's vertical field of view for a view `aspect` (width / height) wide.
  static float ArFieldOfView(float aspect, float shortSideFov, float cameraAspect);

 private:
  void FitArView();

  std::optional<Savable> _arEnabled;
  engine::Ref<engine::Camera> camera;
  bool ar_ = false;
  float fittedAspect_ = 0;
};
