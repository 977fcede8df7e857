#pragma once
// What the 2D turning tests share: the story world of the story tests (headless platform with a
// 1920 x 1080 screen, preference store, resource store over a temporary folder), the turning and
// UI components registered, and start pages written on the fly.
#include <initializer_list>
#include <string>

#include "app/presentation/register_turning.h"
#include "app/presentation/touch_turner.h"
#include "app/story/page.h"
#include "engine/input/input_source.h"
#include "engine/render/camera.h"
#include "engine/ui/register_ui.h"
#include "tests/app/story/story_test_world.h"

// Reads the turner's private state.
struct TouchTurnerInternals {
  static ChoiceDirection choice(const TouchTurner& t) { return t._choice; }
};

namespace turning_test {

using story_test::StoryWorld;

constexpr float kFrame = 1.0f / 60.0f;
// The 2D camera sits at z = -15 and fingers drag on the plane z = -5.
constexpr float kCameraZ = -15;
constexpr float kFingerDepth = 10;
// The page's 2D choice thresholds on the 16:9 headless screen.
constexpr float kAspect = 16.0f / 9.0f;
constexpr float kVerticalThreshold = 5.1f;
constexpr float kHorizontalThreshold = 5.1f * kAspect;

// The global registry the story world's resource store reads, with everything these tests name.
inline engine::Registry& Registry() {
  static bool done = false;
  engine::Registry& r = story_test::Registry();
  if (!done) {
    done = true;
    engine::RegisterUiComponents(r);
    RegisterTurningComponents(r);
  }
  return r;
}

inline engine::InputSource& Input(StoryWorld& s) { return engine::InputSource::Of(s.platform()); }

inline engine::Vector3 FingerPoint(const engine::Camera& cam, engine::Vector2 pixel) {
  return cam.ScreenToWorldPoint(engine::Vector3(pixel.x, pixel.y, kFingerDepth));
}

inline engine::Vector2 ScreenPoint(const engine::Camera& cam, const engine::Vector3& world) {
  const engine::Vector3 p = cam.WorldToScreenPoint(world);
  return {p.x, p.y};
}

// A 2D start page `Hub` under the holder with one option per side given ("Left:L", ...); every
// target is a leaf page. Returns once the hub is the active page.
inline Page* MakeStartPage(StoryWorld& s, const std::string& pageFields,
                           std::initializer_list<std::string> sides) {
  Registry();
  return story_test::MakeHub(s, "    force2D: true\n" + pageFields, sides);
}

}  // namespace turning_test
