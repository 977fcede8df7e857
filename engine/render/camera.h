#pragma once
// A camera: a perspective or orthographic view along its object's +z (left-handed, +y up), drawn
// into a normalised viewport rect of the screen, or of targetTexture when one is set.
//
// Spaces:
//   viewport points: (0, 0) bottom left, (1, 1) top right of the camera's rect; z is the distance
//     in front of the camera along its view axis, in world units.
//   screen points: pixels, origin bottom left, y up, of the whole screen (or target texture), so
//     a camera whose rect does not cover it all has screen points offset by its pixel rect.
// The view ignores the object's scale. Parameters with no sensible view (a field of view outside
// (0, 180), an orthographic size of 0, an empty rect or a screen of no pixels) are held to the
// nearest usable value in the conversions, so they never produce NaN or infinities from
// divisions; points on the camera's own plane (z = 0, perspective) have no screen position and
// give x and y of 0.5 in the viewport.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
  ENGINE_COMPONENT(Camera, Behaviour)

 public:
  float fieldOfView = 60.0f;  // vertical, full angle, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height, world units
  Rect rect{0, 0, 1, 1};          // viewport rect, normalised; clamped to 0..1 when used
  float depth = 0.0f;             // draw order among cameras: lower first
  int cullingMask = LayerMask::kEverything;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // The main camera of the current world: the first enabled camera on an active object tagged
  // "MainCamera", in hierarchy order; null when there is none. Looked up on every call, so it
  // follows tag, activation and destruction changes at once.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
  // Every enabled camera on an active object, in hierarchy order.
  static std::vector<Camera*> allCameras();

  // Width / height of the pixel rect, unless SetAspect fixed it.
  float aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  // The viewport rect in pixels of the target (screen or targetTexture).
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Size of what the camera draws into: the target texture, else the screen.
  int targetWidth() const;
  int targetHeight() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point: perspective rays start on the near plane and point away
  // from the camera's position; orthographic rays start on the near plane along the view axis.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // For a front end: world to view space (inverse of position and rotation), and view to clip
  // space (see Matrix4x4 for the conventions).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

 private:
  // View-space point for a viewport point, and back.
  Vector3 ViewportToView(const Vector3& viewport) const;
  Vector3 ViewToViewport(const Vector3& view) const;
  float TanHalfFov() const;
  float SafeOrthographicSize() const;

  float aspectOverride_ = 0.0f;

 private:
  // Cameras that are enabled on active objects, so that main() rarely walks the scene.
  static std::vector<Ref<Camera>>& Enabled();
};

}  // namespace engine
