#include "app/presentation/camera_overrides.h"

#include <cmath>

#include "engine/math/mathf.h"

float CameraOverrides::ArFieldOfView(float aspect, float shortSideFov, float cameraAspect) {
  if (!(aspect > 0) || !std::isfinite(aspect) || !(cameraAspect >= 1) || !std::isfinite(cameraAspect))
    return shortSideFov;
  const float halfShort = std::tan(shortSideFov * 0.5f * engine::Mathf::Deg2Rad);
  // The frame as the phone holds it: width / height, and the tangent of half its height's angle.
  const bool sideways = aspect >= 1;
  const float frameAspect = sideways ? cameraAspect : 1 / cameraAspect;
  const float halfHeight = sideways ? halfShort : halfShort * cameraAspect;
  // A view wider than the frame crops its height; a narrower one keeps the whole height.
  const float halfView = aspect > frameAspect ? halfHeight * frameAspect / aspect : halfHeight;
  return 2 * std::atan(halfView) * engine::Mathf::Rad2Deg;
}

void CameraOverrides::Start() {
  camera = GetComponent<engine::Camera>();
  _arEnabled.emplace("arEnabled", 1);
  ar_ = _arEnabled->GetInt() == 1;
  engine::Camera* cam = camera.get();
  if (!cam) {
    engine::Log::Warning("CameraOverrides: no camera on " + gameObject()->name());
    return;
  }
  cam->transform()->SetPosition(engine::Vector3(0, 0, ar_ ? kArCameraZ : k2DCameraZ));
  if (ar_) FitArView();
  else cam->fieldOfView = Fov_2D;
}

void CameraOverrides::Update() {
  if (ar_ && camera && camera->aspect() != fittedAspect_) FitArView();
}

void CameraOverrides::FitArView() {
  engine::Camera* cam = camera.get();
  if (!cam) return;
  fittedAspect_ = cam->aspect();
  cam->fieldOfView = ArFieldOfView(fittedAspect_, Fov_3D, cameraAspect);
}
