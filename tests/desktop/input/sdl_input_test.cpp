// SDL's events through the shared input mapping: what a desktop user's mouse, fingers, keys and
// right-button drags become in the engine.
#include "desktop/input/sdl_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_source.h"
#include "frontend/input/input_mapping.h"

namespace desktop {
namespace {

using engine::TouchPhase;
using engine::Vector2;

// Mouse positions are in window pixels, counted from the top left as SDL reports them. Tests may
// change further fields, such as `which`, on the returned copy before handling it.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Nothing derives the relative movement from earlier events, so the caller must keep it in step
// with the position: a press at x 10 followed by x 30 needs dx 20.
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The mapping of a 200 x 100 window, fed SDL's events.
class SdlInput {
 public:
  // The size must be known before the first event, since it scales finger fractions and flips y: a
  // click at y 20 becomes 100 - 20 = 80.
  explicit SdlInput(engine::InputSource& input) : mapping_(input) { mapping_.SetScreen(200, 100, 1.0f); }
  void Handle(const SDL_Event& e) { HandleSdlInput(e, mapping_); }
  void EndEvents(float deltaTime) { mapping_.EndEvents(deltaTime); }
  bool TakeScreenshotRequest() { return mapping_.TakeScreenshotRequest(); }

 private:
  frontend::InputMapping mapping_;
};

// Events go into `mapping` first and are read back from `input` after NextFrame, so a test has to
// call it between handling an event and checking touches or buttons.
class InputMappingTest : public ::testing::Test {
 protected:
  void NextFrame() { input.OnPlatformEvents(1.0f / 60); }
  engine::InputSource input;
  // Built from `input`, so it must stay declared after it: members are constructed in declaration
  // order.
  SdlInput mapping{input};
};

TEST_F(InputMappingTest, LeftButtonIsTouchZeroAndThePrimaryPointer) {
  mapping.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  NextFrame();
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[0].position, Vector2(10, 80)) << "y up from the bottom";
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  mapping.Handle(Motion(30, 20, 20, 0));
  NextFrame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(input.touches()[0].deltaPosition, Vector2(20, 0));
  mapping.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 20));
  NextFrame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  // Touch screens send mouse events for their fingers too; those are not a second pointer.
  SDL_Event synthetic = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  mapping.Handle(synthetic);
  NextFrame();
  // Empty shows two things: the touch that ended last frame has left the list, and the synthetic
  // press did not start a new one.
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(InputMappingTest, FingersGetTheLowestFreeIds) {
  mapping.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
  mapping.Handle(Finger(SDL_FINGERDOWN, 1002, 0.75f, 0.5f));
  NextFrame();
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  EXPECT_EQ(input.touches()[0].position, Vector2(50, 50));
  EXPECT_EQ(input.touches()[1].fingerId, 1);
  mapping.Handle(Finger(SDL_FINGERUP, 1001, 0.25f, 0.5f));
  // The first frame reports the lift as Ended, the second drops the touch, and only then is its id
  // tested for reuse.
  NextFrame();
  NextFrame();
  mapping.Handle(Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.0f));
  NextFrame();
  ASSERT_EQ(input.touches().size(), 2u);
  // The list is not ordered by id: finger 1002 keeps id 1 and moves to index 0, while the new
  // finger joins behind it with id 0.
  EXPECT_EQ(input.touches()[1].fingerId, 0) << "the lifted finger's id is free again";
  EXPECT_EQ(input.touches()[1].position, Vector2(100, 100));
}

TEST_F(InputMappingTest, KeysByEngineName) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_LEFT, "left"}, {SDLK_a, "a"},          {SDLK_7, "7"},         {SDLK_ESCAPE, "escape"},
               {SDLK_SPACE, "space"}, {SDLK_PAGEUP, "page up"}, {SDLK_F3, "f3"}, {SDLK_RSHIFT, "right shift"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(EngineKeyName(c.key), c.name);
    mapping.Handle(Key(SDL_KEYDOWN, c.key));
    NextFrame();
    EXPECT_TRUE(input.GetKeyDown(c.name)) << c.name;
    mapping.Handle(Key(SDL_KEYUP, c.key));
    NextFrame();
    EXPECT_TRUE(input.GetKeyUp(c.name)) << c.name;
    EXPECT_TRUE(engine::IsKeyName(c.name)) << c.name;
  }
  // A key without an engine name gives null, so callers must check before using the name.
  EXPECT_EQ(EngineKeyName(SDLK_CAPSLOCK), nullptr);
  SDL_Event repeat = Key(SDL_KEYDOWN, SDLK_b);
  repeat.key.repeat = 1;
  mapping.Handle(repeat);
  NextFrame();
  EXPECT_FALSE(input.GetKey("b")) << "auto-repeat is not a press";
}

TEST_F(InputMappingTest, RightDragTurnsTheGyroscopeAndF12AsksForAScreenshot) {
  input.SetGyroEnabled(true);
  mapping.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50));
  mapping.Handle(Motion(150, 25, 50, -25));  // a quarter of the width right, a quarter of the height up
  // Closes the batch of events; the drag gathered in it is spread over this time to give a turning
  // rate.
  mapping.EndEvents(0.25f);
  NextFrame();
  NextFrame();
  const float pi = 3.14159265f;
  EXPECT_TRUE(input.GetMouseButton(1));
  // A quarter of the width in 0.25 s reads as pi radians a second, so a drag across the full width
  // turns by pi. Dragging right is negative about y, dragging up positive about x.
  EXPECT_NEAR(input.gyroRotationRate().y, -pi, 1e-4f);
  EXPECT_NEAR(input.gyroRotationRate().x, pi, 1e-4f);
  mapping.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 25));
  // A batch without any drag has to bring the rate back to zero, or the view would keep turning.
  mapping.EndEvents(0.25f);
  NextFrame();
  NextFrame();
  EXPECT_EQ(input.gyroRotationRate(), engine::Vector3(0, 0, 0)) << "the turning stops with the drag";

  EXPECT_FALSE(mapping.TakeScreenshotRequest());
  mapping.Handle(Key(SDL_KEYDOWN, SDLK_F12));
  // The request is read straight from the mapping without a frame in between, and reading it
  // clears it.
  EXPECT_TRUE(mapping.TakeScreenshotRequest());
  EXPECT_FALSE(mapping.TakeScreenshotRequest()) << "once per press";
}

}  // namespace
}  // namespace desktop
