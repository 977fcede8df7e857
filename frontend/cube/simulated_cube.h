#pragma once
// The cube of a run without a camera (a desktop window, a browser page). Nothing would ever show
// the cube to the app there, so the simulated AR tracker is told that every cube target of the
// content's dataset is in view: held about 35 cm in front of the camera (a printed cube's edge is
// 72 mm, one dataset edge), a little tilted and turned as a hand holds it, trembling a
// ten-thousandth of a unit from frame to frame as a held cube does (a page takes a cube that never
// moves as lost), and turned by the arrow keys at 45 degrees a second about the camera's axes, so
// a quarter turn takes a side. The app finds it as soon as its AR layer starts.
//
// The distance is for a view whose shorter side spans the reference angle (the bundled AR
// camera's height held sideways). A view whose shorter side spans less (a phone held upright
// sees the narrow way of its camera's frame, cropped to the screen) holds the cube farther off,
// as a player would, until it takes the same share of that side; a wider one keeps the distance.
#include <string>
#include <vector>

#include "engine/math/quaternion.h"

namespace engine {
class Camera;
class Platform;
class SimulatedArTracker;
}  // namespace engine

namespace frontend {

class SimulatedCube {
 public:
  // How far in front of the camera the cube is held, in metres, and how fast the keys turn it.
  static constexpr double kDistanceMetres = 0.35;
  static constexpr float kDegreesPerSecond = 45;
  static constexpr float kTremor = 0.0001f;
  static constexpr float kReferenceShortSideDegrees = 31.7187f;

  // How much farther than kDistanceMetres the cube is held for a view `aspect` (width / height)
  // wide with `verticalDegrees` of vertical field of view: 1 unless its shorter side spans less
  // than the reference.
  static float DistanceFactor(float aspect, float verticalDegrees);
  // The same for the view `camera` draws now (1 without a camera).
  static float DistanceFactorFor(const engine::Camera* camera);

  // Reads `contentFolder`/resources/FlennCube.xml ("content" when empty) and puts its cube
  // targets in view. False, and nothing shown, when the platform's tracker is not the simulated
  // one or the content has no readable description naming a cube (a story without the SDK has
  // none, and a bad one is the dataset cache's to report).
  bool Show(engine::Platform& platform, const std::string& contentFolder);
  // Once a frame, with the arrow keys held: turns and trembles the cube. `distanceFactor` (see
  // DistanceFactor) sets how far off it is held this frame.
  void Step(float deltaTime, bool left, bool right, bool up, bool down, float distanceFactor = 1);

  const engine::Quaternion& rotation() const { return rotation_; }

 private:
  void Place();

  engine::SimulatedArTracker* tracker_ = nullptr;
  std::vector<std::string> cubes_;
  float distance_ = 0;  // at a factor of 1
  float factor_ = 1;
  engine::Quaternion rotation_ = engine::Quaternion::Euler({2, 3, 0});
  float tremor_ = kTremor;
};

}  // namespace frontend
