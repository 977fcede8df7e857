/*
 * Sets the camera's position and field of view once, in Start, so a later change of "arEnabled"
 * does not move it.
 */
#include "app/presentation/camera_overrides.h"

void CameraOverrides::Start() {
  camera = GetComponent<engine::Camera>();
  _arEnabled.emplace("arEnabled", 1);
  bool ar = _arEnabled->GetInt() == 1;
  engine::Camera* cam = camera.get();
  if (!cam) {
    engine::Log::Warning("CameraOverrides: no camera on " + gameObject()->name());
    return;
  }
  cam->transform()->SetPosition(engine::Vector3(0, 0, ar ? kArCameraZ : k2DCameraZ));
  cam->fieldOfView = ar ? Fov_3D : Fov_2D;
}
