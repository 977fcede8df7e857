#pragma once
// The cube of a desktop run without a camera: the simulated AR tracker is told that every cube
// target of the content's dataset is in view, held still about 25 cm in front of the camera (a
// printed cube's edge is 72 mm, one dataset edge), so the app finds the cube as soon as its AR
// layer starts, and the arrow keys turn the story on it. Without this nothing would ever show
// the cube to a desktop user who has no camera.
#include <string>

namespace engine {
class Platform;
}  // namespace engine

namespace tools {

// How far in front of the camera the cube is held, in metres.
inline constexpr double kSimulatedCubeDistanceMetres = 0.25;

// Reads `contentFolder`/resources/FlennCube.xml ("content" when empty). Does nothing when the
// platform's tracker is not the simulated one, or the content has no readable description (a
// story without the SDK has none, and a bad one is the dataset cache's to report).
void ShowCubeToSimulatedTracker(engine::Platform& platform, const std::string& contentFolder);

}  // namespace tools
