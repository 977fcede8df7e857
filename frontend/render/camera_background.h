#pragma once
// The AR background: the camera's image drawn behind the scene by the camera that carries the AR
// camera component, over its whole viewport right after its clear, into the screen or its target
// texture alike (the headset view's render texture, which the lens then shows per eye). There is
// one only while the source gives an image (the tracker's camera runs) and an AR camera is
// enabled; in 2D mode, or before the camera permission, the scene draws as it always does.
//
// Aspect: the image covers the whole view at its own aspect, cropped, never stretched and never
// letterboxed, so the real world shows edge to edge. The crop is the largest window of the view's
// shape that is centred on the camera's principal point and lies inside the image. The scene
// camera's vertical field of view becomes the angle that window spans, so a pose solved in the
// image puts the story exactly on the real cube; when the image stops, the camera gets back the
// field of view the scene gave it (unless the scene has set another meanwhile).
//
// A principal point outside the middle half of the image (a calibration gone wrong) is taken as
// the image centre rather than zooming into a corner. Lens distortion is not undone: the image is
// drawn as captured. An orthographic camera gets no background (no field of view can agree).
#include <functional>

#include "frontend/gl/camera_texture.h"
#include "frontend/gl/quad_shader.h"
#include "frontend/render/draw_list.h"
#include "engine/core/object.h"
#include "engine/platform/ar/ar_camera_image.h"
#include "engine/render/camera.h"

namespace engine {
class World;
}

namespace frontend {

struct BackgroundFit {
  // The image window shown, in image pixels (x right, y down from the top-left corner).
  double x = 0, y = 0, width = 0, height = 0;
  // The scene camera's vertical field of view that agrees with it, degrees.
  float fieldOfView = 60.0f;
};

// False for an image or a view with no pixels, or a projection without a positive focal length.
bool FitBackground(const engine::ArCameraImage& image, int viewWidth, int viewHeight, BackgroundFit* fit);

class CameraBackground {
 public:
  // Asked once per frame; null (or no source) is no background.
  using Source = std::function<const engine::ArCameraImage*()>;
  void SetSource(Source source) { source_ = std::move(source); }
  // Puts a frame's pixels into the bound texture itself (see CameraTexture::UpdateFrom); without
  // one the image's pixels are sent. For a front end whose camera picture never passes through
  // the program's memory.
  using Fill = std::function<bool(const engine::ArCameraImage&)>;
  void SetFill(Fill fill) { fill_ = std::move(fill); }

  // At the start of a frame: takes the source's image and sends it to the GPU when it is new.
  // Returns the camera that draws it this frame, or null.
  engine::Camera* BeginFrame(const engine::World& world);
  // Right after `camera`'s clear, with its viewport bound: the image over the viewport, and the
  // camera's field of view to match. Returns the draw calls made.
  int Draw(engine::Camera& camera, int viewWidth, int viewHeight, DrawList& list, const QuadShader& shader);
  // The image belongs to the tracker and is not kept past the frame.
  void EndFrame() { image_ = nullptr; }

  const CameraTexture& texture() const { return texture_; }

 private:
  Source source_;
  Fill fill_;
  const engine::ArCameraImage* image_ = nullptr;
  CameraTexture texture_;
  // The camera whose field of view follows the image, what the scene had set, and what we set.
  engine::Ref<engine::Camera> fitted_;
  float sceneFieldOfView_ = 0;
  float fittedFieldOfView_ = 0;
};

}  // namespace frontend
