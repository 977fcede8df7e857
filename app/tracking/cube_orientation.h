#pragma once
// Stands a target upright on the cube and turns it toward the camera, by picking one of 24 fixed
// orientations: the face nearest the camera (brought to the cube's height) and the face nearest a
// point straight above the cube choose an entry of the table; when that pair has no entry (the
// up face is the camera face or its opposite), the face that was nearest above before the final
// one is tried; when neither has an entry the target is left as it is.
#include <array>

#include "engine/core/engine.h"

namespace FlennCube {

class CubeOrientation : public engine::Behaviour {
  ENGINE_COMPONENT(CubeOrientation, engine::Behaviour)

 public:
  // Cube-local points on the six faces: -z, -x, +z, +x, +y, -y.
  static constexpr std::array<engine::Vector3, 6> checkPoints{
      engine::Vector3(0, 0, -0.1f), engine::Vector3(-0.1f, 0, 0), engine::Vector3(0, 0, 0.1f),
      engine::Vector3(0.1f, 0, 0),  engine::Vector3(0, 0.1f, 0),  engine::Vector3(0, -0.1f, 0),
  };

  static void OrientateToCamera(engine::Transform* imageTargetLocation, engine::Transform* target);

 private:
  friend struct CubeOrientationTestAccess;
  // combo = up face + 10 * camera face. True (local Euler angles set) for a combo of the table.
  static bool SetRotation(int combo, engine::Transform* toSet);
};

}  // namespace FlennCube
