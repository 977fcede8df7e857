/*
 * Reduces the pose of a cube to two face indices, one toward the camera and one upward, and looks
 * the pair up in a fixed table of Euler angles. OrientateToCamera finds the indices by comparing
 * distances in world space, and SetRotation applies the matching entry to the target's local
 * rotation. Nothing is remembered between calls.
 */
#include "app/tracking/cube_orientation.h"

#include "engine/render/camera.h"

namespace FlennCube {

namespace {

struct Entry {
  int combo;
  engine::Vector3 euler;
};

// Tens digit: the face toward the camera; ones digit: the face pointing up.
constexpr std::array<Entry, 24> kRotations{{
    {1, {0, 0, 90}},    {3, {0, 0, 270}},   {4, {0, 0, 0}},     {5, {0, 0, 180}},
    {10, {0, 90, 270}}, {12, {0, 90, 90}},  {14, {0, 90, 0}},   {15, {0, 90, 180}},
    {21, {0, 180, 270}}, {23, {0, 180, 90}}, {24, {0, 180, 0}},  {25, {0, 180, 180}},
    {30, {0, 270, 90}}, {32, {0, 270, 270}}, {34, {0, 270, 0}},  {35, {0, 270, 180}},
    {40, {90, 0, 180}}, {41, {90, 0, 90}},  {42, {90, 0, 0}},   {43, {90, 0, 270}},
    {50, {270, 0, 0}},  {51, {270, 0, 90}}, {52, {270, 0, 180}}, {53, {270, 0, 270}},
}};

}  // namespace

void CubeOrientation::OrientateToCamera(engine::Transform* imageTargetLocation, engine::Transform* target) {
  engine::Camera* camera = engine::Camera::main();
  if (!imageTargetLocation || !target || !camera) {
    engine::Log::Warning("CubeOrientation: OrientateToCamera needs a cube, a target and a main camera");
    return;
  }
  const engine::Vector3 cube = imageTargetLocation->position();
  const engine::Vector3 eye = camera->transform()->position();
  // Taking the cube's height removes the camera's elevation, so looking down steeply doesn't make
  // the top face count as the camera face.
  const engine::Vector3 cameraPoint(eye.x, cube.y, eye.z);
  const engine::Vector3 upPoint = cube + engine::Vector3(0, 10, 0);

  float cameraBest = 1000, upBest = 1000;
  int cameraFace = -1, upFace = -1, runnerUp = 0;
  for (int i = 0; i < static_cast<int>(checkPoints.size()); ++i) {
    const engine::Vector3 point = imageTargetLocation->TransformPoint(checkPoints[static_cast<size_t>(i)]);
    const float toCamera = engine::Vector3::Distance(point, cameraPoint);
    const float toUp = engine::Vector3::Distance(point, upPoint);
    // The strict comparison keeps the earlier face on a tie.
    if (toCamera < cameraBest) {
      cameraBest = toCamera;
      cameraFace = i;
    }
    if (toUp < upBest) {
      runnerUp = upFace;
      upBest = toUp;
      upFace = i;
    }
  }
  // For an unturned, unscaled cube at the origin and a camera at (0, 5, -3), face 0 is nearest the
  // camera and face 4 is on top, so the combo is 4 + 10 * 0 = 4, with angles (0, 0, 0).
  if (!SetRotation(upFace + 10 * cameraFace, target)) SetRotation(runnerUp + 10 * cameraFace, target);
}

// A miss returns false without touching the target, which is what allows the caller to try a
// second combo.
bool CubeOrientation::SetRotation(int combo, engine::Transform* toSet) {
  for (const Entry& e : kRotations) {
    if (e.combo != combo) continue;
    toSet->SetLocalEulerAngles(e.euler);
    return true;
  }
  return false;
}

}  // namespace FlennCube
