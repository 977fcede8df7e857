#include "app/tracking/cube_orientation.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace FlennCube {

struct CubeOrientationTestAccess {
  static bool SetRotation(int combo, engine::Transform* t) { return CubeOrientation::SetRotation(combo, t); }
};

namespace {

using engine::Vector3;

// The camera 35 units in front of the cube, as the story places it.
class CubeOrientationTest : public ::testing::Test {
 protected:
  CubeOrientationTest() {
    engine::GameObject* eye = world.CreateGameObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    eye->transform()->SetPosition({0, 0, -35});
    cube = world.CreateGameObject("Cube")->transform();
    target = world.CreateGameObject("Target")->transform();
    target->SetParent(cube);
  }
  // The same turn, however its Euler angles read back.
  static bool Near(const Vector3& a, const Vector3& b) {
    return engine::Quaternion::Angle(engine::Quaternion::Euler(a), engine::Quaternion::Euler(b)) < 0.01f;
  }

  engine::World world;
  engine::Transform* cube = nullptr;
  engine::Transform* target = nullptr;
};

TEST_F(CubeOrientationTest, StandsTheTargetUpOnTheFaceAboveTowardTheCamera) {
  struct Case {
    Vector3 cubeEuler;
    Vector3 expected;  // the target's local Euler angles
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},        // upright, -z toward the camera: combo 4
      {{0, 90, 0}, {0, 270, 0}},     // +x toward the camera, +y up: combo 34
      {{180, 0, 0}, {0, 180, 180}},  // upside down: +z toward the camera, -y up: combo 25
      {{0, 0, 90}, {0, 0, 270}},     // on its side: -z toward the camera, +x up: combo 3
  };
  for (const Case& c : cases) {
    cube->SetLocalEulerAngles(c.cubeEuler);
    target->SetLocalEulerAngles({11, 22, 33});
    CubeOrientation::OrientateToCamera(cube, target);
    EXPECT_TRUE(Near(target->localEulerAngles(), c.expected))
        << c.cubeEuler.x << "," << c.cubeEuler.y << "," << c.cubeEuler.z << " gave " << target->localEulerAngles().x
        << "," << target->localEulerAngles().y << "," << target->localEulerAngles().z;
  }
}

TEST_F(CubeOrientationTest, CombosOutsideTheTableChangeNothing) {
  for (int combo : {0, 2, 44, 13, -1, 99}) {
    target->SetLocalEulerAngles({11, 22, 33});
    EXPECT_FALSE(CubeOrientationTestAccess::SetRotation(combo, target)) << combo;
    EXPECT_TRUE(Near(target->localEulerAngles(), {11, 22, 33})) << combo;
  }
  EXPECT_TRUE(CubeOrientationTestAccess::SetRotation(41, target));
  EXPECT_TRUE(Near(target->localEulerAngles(), {90, 0, 90}));
}

}  // namespace
}  // namespace FlennCube
