#pragma once
// The player of `play --auto`: one who says yes to everything. It confirms the notice pages, leaves
// the title for the cube view (the headset view when the run starts in it), allows each permission
// at the device plugin's screens, holds the cube in view, and at each page, once its options are
// open, turns the cube to a side (the first of up, down, left, right that has an option, or one
// drawn from a seeded generator), until a page without options: the story's end.
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "engine/core/object.h"
#include "frontend/cube/simulated_cube.h"

namespace engine {
class Platform;
class World;
}  // namespace engine

class Page;

namespace tools {

class ScriptedChoices;
class Transcript;
struct ScreenButton;

struct AutoPlayOptions {
  bool random = false;      // a random side at each page instead of the first
  std::uint32_t seed = 0;   // the generator's seed for `random`: the same seed, the same path
  bool headsetView = false;  // at the title, the headset button instead of the cube view's
};

class AutoPlayer {
 public:
  // A player reads a screen this long before pressing its button.
  static constexpr double kReadSeconds = 0.5;
  // A button pressed without the screen going away is pressed again after this long.
  static constexpr double kPressAgainSeconds = 2;

  explicit AutoPlayer(AutoPlayOptions options) : options_(options), random_(options.seed) {}

  // Before the first frame: the plugin's user answers yes where the script has not chosen, and
  // the cube (every cube target of `content`'s dataset) is held in view when `holdCube` is set (a
  // window driver holds its own).
  void Start(engine::Platform& platform, const std::string& content, bool holdCube);
  // Once a frame, before the frame's updates: presses the screen in front, takes a side.
  void Step(engine::World& world, float deltaTime, ScriptedChoices& choices, Transcript* transcript);

  // An ending reached and its narration over; `ending` names the page.
  bool finished() const { return finished_; }
  const std::string& ending() const { return ending_; }

 private:
  void Press(engine::World& world, Transcript* transcript);
  void AnswerDesktopScreens(engine::World& world, Transcript* transcript);
  void Choose(Page& page, ScriptedChoices& choices);
  void HoldLikeAHand(Page& page);
  void WatchForTheEnd(Page& page, Transcript* transcript, double now);

  AutoPlayOptions options_;
  std::mt19937 random_;
  frontend::SimulatedCube cube_;
  bool holdsCube_ = false;
  float tremor_ = frontend::SimulatedCube::kTremor;
  std::map<std::uint64_t, double> screenSince_;  // per screen object: when it was first seen up
  std::map<std::uint64_t, double> pressedAt_;
  engine::Ref<Page> chosenOn_;
  engine::Ref<Page> endingPage_;
  bool finished_ = false;
  std::string ending_;
};

}  // namespace tools
