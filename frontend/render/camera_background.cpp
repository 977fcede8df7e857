#include "frontend/render/camera_background.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "engine/platform/ar/ar_camera.h"

namespace frontend {

bool FitBackground(const engine::ArCameraImage& image, int viewWidth, int viewHeight, BackgroundFit* fit) {
  if (image.width <= 0 || image.height <= 0 || viewWidth <= 0 || viewHeight <= 0) return false;
  if (!(image.focalX > 0) || !(image.focalY > 0)) return false;
  const double w = image.width, h = image.height;
  double cx = image.principalX, cy = image.principalY;
  if (!(cx >= w / 4 && cx <= w * 3 / 4) || !(cy >= h / 4 && cy <= h * 3 / 4)) cx = w / 2, cy = h / 2;
  // The window's shape in image pixels: the view's shape, widened by the pixels' own shape, so
  // that equal angles stay equal on screen across and up.
  const double shape = static_cast<double>(viewWidth) / viewHeight * image.focalX / image.focalY;
  double cropW = w, cropH = w / shape;
  if (cropH > h) cropH = h, cropW = h * shape;
  // Centred on the principal point and still inside the image: shrunk to the nearer edges.
  const double fits = std::min({1.0, 2 * std::min(cx, w - cx) / cropW, 2 * std::min(cy, h - cy) / cropH});
  cropW *= fits;
  cropH *= fits;
  fit->x = cx - cropW / 2;
  fit->y = cy - cropH / 2;
  fit->width = cropW;
  fit->height = cropH;
  fit->fieldOfView = static_cast<float>(2 * std::atan(cropH / 2 / image.focalY) * 180 / std::numbers::pi);
  return true;
}

engine::Camera* CameraBackground::BeginFrame(const engine::World& world) {
  image_ = source_ ? source_() : nullptr;
  engine::Camera* camera = nullptr;
  if (image_) {
    const engine::ArCamera* ar = engine::ArCamera::FirstEnabledIn(world);
    if (ar && ar->isActiveAndEnabled()) camera = ar->GetComponent<engine::Camera>();
    if (camera && (!camera->isActiveAndEnabled() || camera->orthographic)) camera = nullptr;
    if (camera) {
      const engine::ArCameraImage& image = *image_;
      const bool sent = fill_ ? texture_.UpdateFrom(image, [this, &image] { return fill_(image); })
                              : texture_.Update(image);
      if (!sent) camera = nullptr;
    }
  }
  engine::Camera* fitted = fitted_.get();
  if (fitted && fitted != camera) {
    if (fitted->fieldOfView == fittedFieldOfView_) fitted->fieldOfView = sceneFieldOfView_;
    fitted_ = engine::Ref<engine::Camera>();
  }
  if (!camera) image_ = nullptr;
  return camera;
}

int CameraBackground::Draw(engine::Camera& camera, int viewWidth, int viewHeight, DrawList& list,
                           const QuadShader& shader) {
  if (viewWidth <= 0 || viewHeight <= 0) return 0;
  BackgroundFit fit;
  // The window takes the camera's shape, which differs from the viewport's where the picture is
  // drawn for a differently shaped display (the headset texture shown in square eyes).
  const int shapedWidth = std::max(1, static_cast<int>(std::lround(camera.aspect() * viewHeight)));
  if (!image_ || !FitBackground(*image_, shapedWidth, viewHeight, &fit)) return 0;
  if (fitted_.get() != &camera || camera.fieldOfView != fittedFieldOfView_) sceneFieldOfView_ = camera.fieldOfView;
  fitted_ = engine::Ref<engine::Camera>(&camera);
  camera.fieldOfView = fittedFieldOfView_ = fit.fieldOfView;
  // The image's top row is at v = 0 (rows are stored as captured); the view's top is at y = +1.
  const float w = static_cast<float>(image_->width), h = static_cast<float>(image_->height);
  const float u0 = static_cast<float>(fit.x) / w, u1 = static_cast<float>(fit.x + fit.width) / w;
  const float top = static_cast<float>(fit.y) / h, bottom = static_cast<float>(fit.y + fit.height) / h;
  const engine::Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  const engine::Vector2 uv[4] = {{u0, bottom}, {u0, top}, {u1, top}, {u1, bottom}};
  list.Use(texture_.name(), DepthMode::Off);
  list.Quad(corners, uv, engine::Color::white());
  return list.Flush(shader, engine::Matrix4x4::identity(), texture_.channels());
}

}  // namespace frontend
