/*
 * Converts points between world, view, viewport and screen space, and builds rays and matrices
 * from the same camera settings. World to screen runs through the inverse of the camera's rotation
 * and position, then the lens, then the pixel rectangle; the opposite direction undoes these steps
 * in reverse. The z component is the depth along the view direction and passes through unchanged
 * between view, viewport and screen. A static list of enabled cameras gives the main-camera lookup
 * a quick answer, with a hierarchy walk for ties.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"

namespace engine {
namespace {

// The limits keep the tangent of the half angle finite and above zero: 179 degrees gives about
// 115, while 180 would have no usable value.
constexpr float kMinFov = 1e-5f, kMaxFov = 179.0f;
constexpr float kMinOrthographicSize = 1e-6f;
constexpr float kMinPixels = 1.0f;  // a viewport of no pixels divides as if it were one

// Depth first, parent before children, components in list order; stops when fn returns true.
template <class Fn>
bool WalkCameras(const GameObject& go, Fn& fn) {
  // An inactive object cuts off its whole subtree. Testing activeSelf is enough, because the walk
  // starts at a root and has already checked the ancestors.
  if (!go.activeSelf()) return false;
  for (const auto& c : go.components())
    if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->alive() && camera->enabled())
      if (fn(*camera)) return true;
  const Transform* t = go.transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (WalkCameras(*t->GetChild(i)->gameObject(), fn)) return true;
  return false;
}

// A true result from fn ends the walk over the remaining roots too. Without a current world fn is
// never called.
template <class Fn>
void ForEachCamera(Fn fn) {
  const World* world = World::Current();
  if (!world) return;
  for (Transform* root : world->rootObjects())
    if (WalkCameras(*root->gameObject(), fn)) return;
}

// Clamps the edges, not the size: a rect from -0.5 to 0.5 becomes 0 to 0.5, half as wide. The max
// turns an inverted rect into an empty one instead of a negative width.
Rect ClampedViewport(const Rect& r) {
  float x0 = Mathf::Clamp01(r.xMin()), y0 = Mathf::Clamp01(r.yMin());
  float x1 = Mathf::Clamp01(r.xMax()), y1 = Mathf::Clamp01(r.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}  // namespace

// Built on first use, so it does not depend on the order of static initialization. The list is
// shared by all worlds, hence the world test in main().
std::vector<Ref<Camera>>& Camera::Enabled() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

void Camera::OnEnable() {
  auto& cameras = Enabled();
  std::erase_if(cameras, [](const Ref<Camera>& c) { return c == nullptr; });
  cameras.emplace_back(this);
}

// Also sweeps out references that have become null, as OnEnable does.
void Camera::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return c == nullptr || c.get() == this; });
}

Camera* Camera::main() {
  // With one candidate it is the answer; with several, the first in hierarchy order wins, which
  // only the walk below knows.
  const World* world = World::Current();
  Camera* only = nullptr;
  int candidates = 0;
  for (const auto& ref : Enabled()) {
    Camera* c = ref.get();
    if (c && c->world() == world && c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) {
      only = c;
      ++candidates;
    }
  }
  // The list is in the order of enabling, so it cannot settle a tie. With no candidate `only` is
  // still null, and that is the answer.
  if (candidates <= 1) return only;
  Camera* found = nullptr;
  ForEachCamera([&](Camera& c) {
    if (!c.gameObject()->CompareTag("MainCamera")) return false;
    found = &c;
    return true;
  });
  return found;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras;
  ForEachCamera([&](Camera& c) {
    cameras.push_back(&c);
    return false;
  });
  return cameras;
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

// The result is in unrounded pixels. A rect of x 0.5, width 0.5 and full height on a 1920 x 1080
// target gives x 960, width 960, height 1080.
Rect Camera::pixelRect() const {
  Rect r = ClampedViewport(rect);
  float w = static_cast<float>(std::max(0, targetWidth())),
        h = static_cast<float>(std::max(0, targetHeight()));
  return {r.x * w, r.y * h, r.width * w, r.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  // Zero, negative and NaN overrides fail this test and fall through to the ratio of the pixel
  // sizes.
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  Rect p = pixelRect();
  return std::max(p.width, kMinPixels) / std::max(p.height, kMinPixels);
}

// Half the view height at distance 1, about 0.577 for 60 degrees. projectionMatrix repeats the
// same NaN fallback and limits; change both together or points and matrix disagree.
float Camera::TanHalfFov() const {
  float fov = std::isnan(fieldOfView) ? 60.0f : Mathf::Clamp(fieldOfView, kMinFov, kMaxFov);
  return std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

// ViewToViewport divides by this, so tiny sizes are raised to the minimum. The sign is kept: a
// negative size flips the image.
float Camera::SafeOrthographicSize() const {
  float size = orthographicSize;
  if (std::isnan(size)) return 5.0f;
  if (std::fabs(size) < kMinOrthographicSize) return size < 0 ? -kMinOrthographicSize : kMinOrthographicSize;
  return size;
}

Vector3 Camera::ViewportToView(const Vector3& v) const {
  float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  if (orthographic) {
    float halfHeight = SafeOrthographicSize();
    return {nx * halfHeight * aspect(), ny * halfHeight, v.z};
  }
  // The visible height grows with depth: at 60 degrees and z = 10 the top edge, viewport y = 1,
  // lies about 5.77 above the axis. At z = 0 all points fall on the eye.
  float halfHeight = TanHalfFov() * v.z;
  return {nx * halfHeight * aspect(), ny * halfHeight, v.z};
}

Vector3 Camera::ViewToViewport(const Vector3& view) const {
  float halfHeight;
  if (orthographic) {
    halfHeight = SafeOrthographicSize();
  } else {
    halfHeight = TanHalfFov() * view.z;
    // At the eye's own depth the division has no answer, so the centre of the viewport is
    // returned.
    if (halfHeight == 0.0f) return {0.5f, 0.5f, view.z};
  }
  float halfWidth = halfHeight * aspect();
  return {view.x / halfWidth * 0.5f + 0.5f, view.y / halfHeight * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform* t = transform();
  // Moves first, then rotates, the reverse of ViewportToWorldPoint. The transform's scale is left
  // out, so depth stays in world units.
  Vector3 view = t ? Quaternion::Inverse(t->rotation()) * (world - t->position()) : world;
  return ViewToViewport(view);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  Vector3 view = ViewportToView(viewport);
  const Transform* t = transform();
  return t ? t->position() + t->rotation() * view : view;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  Rect p = pixelRect();
  // The offset is removed first because the viewport need not start at pixel 0. An empty viewport
  // divides by one pixel instead of zero.
  return {(screen.x - p.x) / std::max(p.width, kMinPixels), (screen.y - p.y) / std::max(p.height, kMinPixels),
          screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  Rect p = pixelRect();
  return {p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  const Transform* t = transform();
  Vector3 eye = t ? t->position() : Vector3::zero();
  Vector3 forward = t ? t->forward() : Vector3::forward();
  // Orthographic rays are parallel, so only the starting point varies with the viewport position.
  if (orthographic) return Ray(onNear, forward);
  Vector3 direction = onNear - eye;
  // A near plane at 0 puts every point on the eye: aim through the same point one unit out.
  if (direction == Vector3::zero()) direction = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f}) - eye;
  return Ray(onNear, direction);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

// A scale of one keeps the matrix in line with WorldToViewportPoint, which uses only rotation and
// position.
Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  return t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()) : Matrix4x4::identity();
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    // The size is half the height, so the box runs from -h to h, and its width follows from the
    // aspect ratio.
    float h = SafeOrthographicSize(), w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  float fov = std::isnan(fieldOfView) ? 60.0f : Mathf::Clamp(fieldOfView, kMinFov, kMaxFov);
  return Matrix4x4::Perspective(fov, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine
