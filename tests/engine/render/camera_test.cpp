/*
 * Checks how a camera maps between world, screen and viewport points, casts rays and is chosen as
 * the main one. Each test sizes a headless screen, places a camera in a fresh world and compares
 * results with geometry worked out by hand. Screen points are pixels from the bottom left,
 * viewport points run from 0 to 1 across the camera's rect, and z in both is the depth along the
 * view axis. Later tests move the rect, swap the target, go orthographic and feed in degenerate
 * settings.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace engine {
namespace {

// The tolerance is absolute and applies to each component, so callers choose it by unit: looser
// for pixels, tighter for viewport fractions.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE leaves only this helper, not the test that called it.
  void SetScreen(int width, int height) { ASSERT_TRUE(platform->headlessScreen()->SetSize(width, height)); }
  // The object gets no tag and keeps its default rotation, looking along +z. A test that needs
  // Camera::main() must set the tag itself.
  Camera* MakeCamera(const std::string& name, const Vector3& position, float fov) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = fov;
    return camera;
  }

  // Declared before the world so that it is destroyed after it, as members go in reverse order.
  std::unique_ptr<Platform> platform = Platform::Headless();
  World world;
};

struct StoryView {
  // Must be negative: the test takes -cameraZ as the distance to the origin and expects its sample
  // points in front of the camera.
  float cameraZ;
  float fov;
  int width, height;
};

class StoryCameraTest : public CameraTest, public ::testing::WithParamInterface<StoryView> {};

TEST_P(StoryCameraTest, ScreenViewportAndWorldPointsRoundTrip) {
  const StoryView v = GetParam();
  SetScreen(v.width, v.height);
  Camera* camera = MakeCamera("Main", {0, 0, v.cameraZ}, v.fov);
  // Floats keep the later halves and ratios from truncating; as integers, 1920 / 1080 would be 1.
  const float w = float(v.width), h = float(v.height), distance = -v.cameraZ;
  EXPECT_EQ(camera->pixelWidth(), v.width);
  EXPECT_EQ(camera->pixelHeight(), v.height);
  EXPECT_FLOAT_EQ(camera->aspect(), w / h);

  // The origin is straight ahead: the screen centre, at the camera's distance.
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {w / 2, h / 2, distance}, 1e-3f);
  ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, distance}, 1e-6f);

  // The top edge of the screen at distance d is d * tan(fov / 2) above the axis, the right edge
  // aspect times that to the side.
  const float halfHeight = distance * std::tan(v.fov * 0.5f * Mathf::Deg2Rad);
  // For the camera at -35, halfHeight is 35 * tan(15.86 degrees), about 9.94; at 1920 x 1080 the
  // right edge is then about 17.68 units to the side.
  ExpectNear(camera->ScreenToWorldPoint({w / 2, h, distance}), {0, halfHeight, 0}, 1e-3f);
  ExpectNear(camera->ScreenToWorldPoint({w, h / 2, distance}), {halfHeight * w / h, 0, 0}, 1e-3f);
  ExpectNear(camera->ViewportToWorldPoint({0, 0, distance}), {-halfHeight * w / h, -halfHeight, 0}, 1e-3f);

  // The drag plane of the 2D turner: depth -5 - camera z lands on z = -5.
  Vector3 onPlane = camera->ScreenToWorldPoint({w * 0.3f, h * 0.8f, -5 - v.cameraZ});
  EXPECT_NEAR(onPlane.z, -5.0f, 1e-4f);

  // The points lie before and behind z = 0 but in front of both cameras; the closest, z = -4, is
  // still 11 units from the camera at -15.
  for (const Vector3& p : {Vector3(3, -2, 0), Vector3(-7.5f, 4, 12), Vector3(0.1f, 0.2f, -4)}) {
    SCOPED_TRACE(p.x);
    Vector3 screen = camera->WorldToScreenPoint(p);
    ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f);
    Vector3 viewport = camera->WorldToViewportPoint(p);
    ExpectNear(camera->ViewportToWorldPoint(viewport), p, 1e-3f);
    ExpectNear(camera->ScreenToViewportPoint(screen), viewport, 1e-5f);
    // Looser than the reverse direction because a rounding error in a 0..1 fraction is multiplied
    // by up to 1920 pixels.
    ExpectNear(camera->ViewportToScreenPoint(viewport), screen, 1e-2f);
    EXPECT_NEAR(screen.z, p.z - v.cameraZ, 1e-4f) << "z is the distance in front of the camera";
  }
}

// Two camera set-ups, each at 16:9 and 4:3, so a mistake in the aspect cannot cancel out.
INSTANTIATE_TEST_SUITE_P(SquareAndWideFrames, StoryCameraTest,
                         ::testing::Values(StoryView{-35, 31.7187f, 1920, 1080},
                                           StoryView{-35, 31.7187f, 1024, 768},
                                           StoryView{-15, 49.5f, 1920, 1080},
                                           StoryView{-15, 49.5f, 1024, 768}));

TEST_F(CameraTest, SquareFrameCameraSeesTenUnitsAboveAndBelow) {
  // The square AR frame: the camera at 35 units with this field of view fits about a 20-unit tall
  // page to the screen height.
  SetScreen(1024, 768);
  Camera* camera = MakeCamera("Main", {0, 0, -35}, 31.7187f);
  EXPECT_NEAR(camera->ScreenToWorldPoint({512, 768, 35}).y, 9.94f, 0.01f);
  // 768 pixels over about 19.9 units is some 38.6 pixels per unit, so half a pixel leaves room for
  // 9.94 being a rounded figure.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 9.94f, 0}).y, 768.0f, 0.5f);
}

TEST_F(CameraTest, RayThroughTheScreenCentreHitsABoxAtTheOrigin) {
  SetScreen(1920, 1080);
  Camera* camera = MakeCamera("Main", {0, 0, -35}, 31.7187f);
  GameObject* box = world.CreateGameObject("Box");
  box->AddComponent<BoxCollider>();

  Ray ray = camera->ScreenPointToRay({960, 540, 0});
  // Rays start on the near plane, not at the camera, which is why the hit distance below is
  // shortened by nearClipPlane.
  ExpectNear(ray.origin(), {0, 0, -35 + camera->nearClipPlane}, 1e-5f);
  ExpectNear(ray.direction(), {0, 0, 1}, 1e-6f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, 150));
  EXPECT_EQ(hit.gameObject(), box);
  // The default box reaches half a unit from its centre, so its front face is at z = -0.5, 34.5
  // units from the camera.
  EXPECT_NEAR(hit.distance, 34.5f - camera->nearClipPlane, 1e-4f);

  // A ray through a corner passes through every world point drawn at that corner.
  Ray corner = camera->ScreenPointToRay({0, 1080, 0});
  Vector3 far = camera->ScreenToWorldPoint({0, 1080, 100});
  // Going as far along the ray as the target is from its origin reaches the target only if the
  // direction has unit length and the right slope.
  Vector3 along = corner.GetPoint((far - corner.origin()).magnitude());
  ExpectNear(along, far, 1e-3f);
  // At the depth of the box's front face this ray is already about 9.8 units up and 17.4 to the
  // left, well clear of it.
  EXPECT_FALSE(Physics::Raycast(corner, hit, 150));
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsOwnForward) {
  SetScreen(1920, 1080);
  Camera* camera = MakeCamera("Main", {10, 0, 0}, 60);
  camera->transform()->LookAt({0, 0, 0});  // looks along -x
  ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10}, 1e-5f);
  // Its right is world +z (a left-handed turn of -90 degrees about y).
  EXPECT_GT(camera->WorldToViewportPoint({0, 0, 1}).x, 0.5f);
  EXPECT_GT(camera->WorldToViewportPoint({0, 1, 0}).y, 0.5f);
  // The camera at x = 10 faces -x, so x = 20 lies 10 units behind it; depth keeps its sign instead
  // of being made absolute.
  EXPECT_LT(camera->WorldToViewportPoint({20, 0, 0}).z, 0) << "behind the camera";
  ExpectNear(camera->ViewportPointToRay({0.5f, 0.5f, 0}).direction(), {-1, 0, 0}, 1e-5f);
}

TEST_F(CameraTest, ViewportRectAndTargetTextureSetThePixels) {
  SetScreen(1920, 1080);
  Camera* camera = MakeCamera("Main", {0, 0, -10}, 60);
  camera->rect = Rect(0.5f, 0, 0.5f, 1);  // the right half
  EXPECT_EQ(camera->pixelWidth(), 960);
  EXPECT_FLOAT_EQ(camera->aspect(), 960.0f / 1080.0f);
  // Screen points count from the screen's edge, not the rect's: the right half starts at 960 and
  // its centre is 960 + 480 = 1440.
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {1440, 540, 10}, 1e-3f);
  ExpectNear(camera->ScreenToViewportPoint({960, 0, 3}), {0, 0, 3}, 1e-6f);

  // The rect spans -0.5 to 2.5 across and is cut to 0..1, the full 1920 pixels. Vertically it
  // already fits: 0.25 * 1080 = 270, and 540 high.
  camera->rect = Rect(-0.5f, 0.25f, 3, 0.5f);  // held to the screen
  EXPECT_EQ(camera->pixelRect(), Rect(0, 270, 1920, 540));

  camera->rect = Rect(0, 0, 1, 1);
  // While a target is set, its size replaces the screen's, so the centre moves to (744, 375).
  camera->targetTexture = std::make_shared<RenderTexture>(1488, 750, 24);
  EXPECT_EQ(camera->pixelWidth(), 1488);
  EXPECT_EQ(camera->pixelHeight(), 750);
  EXPECT_FLOAT_EQ(camera->aspect(), 1488.0f / 750.0f);
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {744, 375, 10}, 1e-3f);
  camera->targetTexture.reset();
  EXPECT_EQ(camera->pixelWidth(), 1920) << "back to the screen";

  // A set aspect holds regardless of the pixel size until ResetAspect derives it from the pixels
  // again.
  camera->SetAspect(1);
  EXPECT_EQ(camera->aspect(), 1);
  camera->ResetAspect();
  EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
}

TEST_F(CameraTest, OrthographicViewHasParallelRays) {
  SetScreen(1000, 500);
  Camera* camera = MakeCamera("Ortho", {0, 0, -10}, 60);
  camera->orthographic = true;
  // This is half the view height; with an aspect of 2 the half width is 10. The field of view must
  // have no effect: 60 degrees at depth 10 would give 5.77 instead of 5.
  camera->orthographicSize = 5;
  ExpectNear(camera->ScreenToWorldPoint({1000, 500, 10}), {10, 5, 0}, 1e-4f);
  // The same corner as seen at depth 50: x and y do not shrink with distance, and z is 40 + 10.
  ExpectNear(camera->WorldToViewportPoint({-10, -5, 40}), {0, 0, 50}, 1e-5f);
  Ray a = camera->ScreenPointToRay({0, 0, 0}), b = camera->ScreenPointToRay({1000, 500, 0});
  ExpectNear(a.direction(), {0, 0, 1}, 1e-6f);
  ExpectNear(b.direction(), {0, 0, 1}, 1e-6f);
  ExpectNear(a.origin(), {-10, -5, -10 + camera->nearClipPlane}, 1e-4f);
}

// Settings accumulate from step to step, so the last checks combine a zero orthographic size with
// an empty rect. Only finiteness is required, since no particular value is right here.
TEST_F(CameraTest, DegenerateSettingsGiveFiniteResults) {
  SetScreen(1920, 1080);
  Camera* camera = MakeCamera("Odd", {0, 0, -10}, 0);
  auto finite = [](const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  EXPECT_TRUE(finite(camera->WorldToScreenPoint({1, 1, 0})));
  camera->fieldOfView = 400;
  EXPECT_TRUE(finite(camera->WorldToScreenPoint({1, 1, 0})));
  // Depth is zero here, where a plain perspective division would give infinity or NaN.
  EXPECT_TRUE(finite(camera->WorldToScreenPoint({1, 1, -10}))) << "a point on the camera's plane";
  camera->orthographic = true;
  camera->orthographicSize = 0;
  EXPECT_TRUE(finite(camera->WorldToScreenPoint({1, 1, 0})));
  camera->rect = Rect(0, 0, 0, 0);
  EXPECT_TRUE(finite(camera->ScreenToWorldPoint({5, 5, 5})));
  EXPECT_TRUE(std::isfinite(camera->aspect()));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("Untagged", {}, 60);
  EXPECT_EQ(Camera::main(), nullptr);

  Camera* disabled = MakeCamera("Disabled", {}, 60);
  disabled->gameObject()->SetTag("MainCamera");
  disabled->SetEnabled(false);
  GameObject* holder = world.CreateGameObject("Holder");
  Camera* nested = MakeCamera("Nested", {}, 60);
  nested->gameObject()->SetTag("MainCamera");
  // Parenting puts this camera under Holder, so Holder's active state decides whether it counts.
  nested->transform()->SetParent(holder->transform());
  Camera* later = MakeCamera("Later", {}, 60);
  later->gameObject()->SetTag("MainCamera");

  EXPECT_EQ(Camera::main(), nested) << "hierarchy order: Holder comes before Later";
  holder->SetActive(false);
  EXPECT_EQ(Camera::main(), later);
  // Its object was created before Holder, so once enabled it takes precedence over the others.
  disabled->SetEnabled(true);
  EXPECT_EQ(Camera::main(), disabled);
  // The pointer is dead from here on; the checks below name only the surviving cameras.
  world.DestroyImmediate(disabled->gameObject());
  EXPECT_EQ(Camera::main(), later);
  later->gameObject()->SetTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);

  // Tags do not matter for this list, only being enabled on an active object. The nested camera is
  // missing while Holder is inactive, then returns to its hierarchy place rather than the end.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, later}));
  holder->SetActive(true);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, nested, later}));
}

TEST_F(CameraTest, MatricesAgreeWithThePointConversions) {
  SetScreen(1920, 1080);
  Camera* camera = MakeCamera("Main", {1, 2, -15}, 49.5f);
  // Turning about two axes and using an off-axis point exposes swapped rows, columns or rotation
  // order.
  camera->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 0));
  Vector3 p{2, -1, 4};
  Vector3 view = camera->worldToCameraMatrix().MultiplyPoint3x4(p);
  Vector3 ndc = camera->projectionMatrix().MultiplyPoint(view);
  Vector3 viewport = camera->WorldToViewportPoint(p);
  // Clip coordinates run from -1 to 1, so halving and adding 0.5 maps them to the viewport's 0..1.
  // MultiplyPoint has to divide by w for this to agree.
  EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
  EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
  // The view matrix keeps +z as forward; with a negated z axis the signs would differ.
  EXPECT_NEAR(view.z, viewport.z, 1e-4f);
}

}  // namespace
}  // namespace engine
