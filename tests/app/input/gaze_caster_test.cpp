/*
 * Drives a GazeCaster through simulated frames and compares two logs with exact sequences: the
 * calls that reach the responders on the boxes, and the caster's own Start, End, Down and Up
 * events. The tests aim the view ray, pick a mode, move a simulated pointer and then take a log.
 * Taking a log empties it, so an expectation covers just the steps since the last take.
 */
#include "app/input/gaze_caster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/input/gaze_test_world.h"

namespace gaze_test {
namespace {

using Calls = std::vector<std::string>;

class GazeCasterTest : public GazeWorld {
 protected:
  GazeCasterTest() {
    // The base constructor has already made the caster, so its events can be subscribed here.
    caster->OnGaze_Start.Add(this, [this] { events.push_back("Start"); });
    caster->OnGaze_End.Add(this, [this] { events.push_back("End"); });
    caster->OnGaze_InputDown.Add(this, [this] { events.push_back("Down"); });
    caster->OnGaze_InputUp.Add(this, [this] { events.push_back("Up"); });
  }
  void Headset() { caster->SwapScreenViewMode(true); }
  // The finger stays down after this call, so later frames see it as held until Release.
  void Press(engine::Vector2 p) {
    input().PointerDown(0, p);
    Frame();
  }
  void Release() {
    input().PointerUp(0);
    Frame();
  }
  Calls TakeEvents() { return std::exchange(events, {}); }

  Calls events;
};

TEST_F(GazeCasterTest, HeadsetPressAndReleaseEnterAgainWithoutAnExit) {
  Frame();  // the caster's first frame reads the SDK's view (fullscreen) before the switch
  engine::GameObject* front = BoxUnder("Front", kCentre);
  Look(front);
  Headset();
  SetMode(Mode::tapOnly);  // the headset view uses the view ray whatever the mode
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter"}));
  EXPECT_TRUE(caster->GetCurrentGazeState());
  Press(kUiCorner);  // over a UI control: still a trigger in the headset view
  Release();
  EXPECT_EQ(TakeCalls(), (Calls{"Front trigger", "Front end"}));
  // The release has cleared the gaze without an exit call, so the next frame treats Front as newly
  // found and enters it again. That is why Start comes twice below with no End between.
  EXPECT_FALSE(caster->GetCurrentGazeState());
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter"}));
  EXPECT_EQ(TakeEvents(), (Calls{"Start", "Down", "Up", "Start"}));
}

TEST_F(GazeCasterTest, FullscreenTapOnATappableResponder) {
  BoxUnder("Tapped", kRightSide);
  // The view ray now points straight up, so a box can only be entered through the tap ray.
  LookAway();
  SetMode(Mode::tapOnly);
  Press(kRightSide);
  // One frame both finds the box and delivers the press; the ray is settled first, so enter
  // precedes trigger.
  EXPECT_EQ(TakeCalls(), (Calls{"Tapped enter", "Tapped trigger"}));
  Release();  // the pointer is no longer held: the tap ray resets first
  EXPECT_EQ(TakeCalls(), (Calls{"Tapped exit", "Tapped end"}));
  EXPECT_EQ(TakeEvents(), (Calls{"Start", "Down", "End", "Up"}));
}

TEST_F(GazeCasterTest, APressOverTheUiIsNoWorldTap) {
  // (100, 1030) lies on the corner button, which covers x 0 to 200 and y 980 to 1080.
  BoxUnder("Behind", kUiCorner);
  LookAway();
  SetMode(Mode::tapFirst);
  Press(kUiCorner);
  // The tap ray still reaches the object under the finger, but the press is the UI's.
  EXPECT_EQ(TakeCalls(), (Calls{"Behind enter"}));
  Release();
  EXPECT_EQ(TakeCalls(), (Calls{"Behind exit"}));
  // A press that was not accepted as a trigger has no Down, and its release gives no Up or end
  // either.
  EXPECT_EQ(TakeEvents(), (Calls{"Start", "End"}));
}

TEST_F(GazeCasterTest, TapFirstFallsBackToTheViewRayAndGazeFirstToTheTap) {
  engine::GameObject* front = BoxUnder("Front", kCentre);
  BoxUnder("Tapped", kRightSide);
  Look(front);
  SetMode(Mode::tapFirst);
  Frame();  // no finger: the tap ray reports nothing, the view ray finds Front
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter"}));
  Press(kRightSide);
  EXPECT_EQ(TakeCalls(), (Calls{"Front exit", "Tapped enter", "Tapped trigger"}));
  Release();
  // All in one frame: the tap ray loses Tapped, the view ray takes over with Front, and the end
  // still goes to Tapped although Front is gazed by then.
  EXPECT_EQ(TakeCalls(), (Calls{"Tapped exit", "Front enter", "Tapped end"}));

  LookAway();
  SetMode(Mode::gazeFirst);
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front exit"}));
  Press(kRightSide);
  EXPECT_EQ(TakeCalls(), (Calls{"Tapped enter", "Tapped trigger"}));
}

// In the two-ray modes only the frame's outcome counts: a first ray that finds nothing (no finger
// for the tap ray, nothing ahead for the view ray) must not end a gaze the second ray keeps.
TEST_F(GazeCasterTest, AGazeKeptByTheSecondRayIsNotEndedAndEnteredAgainEachFrame) {
  engine::GameObject* front = BoxUnder("Front", kCentre);
  BoxUnder("Tapped", kRightSide);
  Look(front);
  SetMode(Mode::tapFirst);
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter"}));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(TakeCalls(), Calls{}) << "no finger: the view ray still rests on Front";
  EXPECT_EQ(TakeEvents(), (Calls{"Start"}));

  LookAway();
  SetMode(Mode::gazeFirst);
  Frame();
  TakeCalls();
  input().PointerDown(0, kRightSide);
  // Three held frames give one trigger, since it belongs to the press and not to the hold.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Tapped enter", "Tapped trigger"})) << "the held finger keeps Tapped";
}

TEST_F(GazeCasterTest, OffAndHoverOnlyModes) {
  engine::GameObject* front = BoxUnder("Front", kCentre);
  Look(front);
  SetMode(Mode::hoverOnly);
  Frame();
  Press(kCentre);
  Release();
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter"}));
  EXPECT_EQ(TakeEvents(), (Calls{"Start"}));

  // Off freezes the last gaze instead of ending it: Front stays current though the ray has moved
  // away, and gets its exit in the first frame of a mode that casts again.
  SetMode(Mode::off);
  LookAway();
  Press(kCentre);
  Release();
  // Off silences the headset view too, unlike tapOnly, which that view overrides.
  caster->SwapScreenViewMode(true);
  Frame();
  EXPECT_EQ(TakeCalls(), Calls{}) << "off: no ray, no trigger, no exit";
  EXPECT_TRUE(caster->GetCurrentGazeState());
  EXPECT_EQ(TakeEvents(), Calls{});

  SetMode(Mode::hoverOnly);
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front exit"}));
}

TEST_F(GazeCasterTest, TheReleaseGoesToThePressedResponderAfterItsExit) {
  engine::GameObject* front = BoxUnder("Front", kCentre);
  engine::GameObject* other = BoxUnder("Other", kRightSide);
  Look(front);
  SetMode(Mode::gazeOnly);
  Press(kCentre);
  Look(other);
  Frame();
  Release();
  // Front is remembered from the press and gets the end; Other is gazed when the finger lifts but
  // was not the one pressed, so it gets none.
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter", "Front trigger", "Front exit", "Other enter", "Front end"}));
  EXPECT_EQ(caster->pressedResponder(), nullptr);
}

TEST_F(GazeCasterTest, TheTapTagFilter) {
  BoxUnder("Plain", kRightSide, true, "Untagged");
  LookAway();
  SetMode(Mode::tapOnly);
  // The finger stays down for the whole test, so only the change of filter can alter the outcome.
  input().PointerDown(0, kRightSide);
  Frame();
  EXPECT_EQ(TakeCalls(), Calls{}) << "an untagged object does not answer taps";
  EXPECT_EQ(caster->gazedObject(), nullptr);

  caster->tapInputIdentifier = "";
  Frame();
  // There is no trigger, because the finger went down in an earlier frame, when Plain could not be
  // reached.
  EXPECT_EQ(TakeCalls(), (Calls{"Plain enter"}));
}

TEST_F(GazeCasterTest, AnObjectWithoutResponderEndsTheGazeButIsStillAHit) {
  engine::GameObject* front = BoxUnder("Front", kCentre);
  engine::GameObject* wall = BoxUnder("Wall", kRightSide, false);
  Look(front);
  SetMode(Mode::gazeOnly);
  Frame();
  Look(wall);
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter", "Front exit"}));
  // The gaze state follows responders, while gazedObject and hit follow whatever the ray strikes.
  EXPECT_FALSE(caster->GetCurrentGazeState());
  EXPECT_EQ(caster->gazedObject(), wall);
  EXPECT_EQ(caster->hit.gameObject(), wall);
}

TEST_F(GazeCasterTest, ADestroyedResponderIsNotCalled) {
  engine::GameObject* front = BoxUnder("Front", kCentre);
  Look(front);
  SetMode(Mode::gazeOnly);
  Press(kCentre);
  // Front is both the gazed and the pressed responder at this point, so the release and the look
  // away would each call it if the caster did not notice that it is gone.
  world.DestroyImmediate(front);
  Release();
  LookAway();
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Front enter", "Front trigger"}));
  EXPECT_FALSE(caster->GetCurrentGazeState());
}

TEST_F(GazeCasterTest, ASecondCasterRemovesItsOwnObject) {
  // A Ref compares equal to null once its object is destroyed; a raw pointer would be left
  // dangling.
  engine::Ref<engine::GameObject> second = world.CreateGameObject("SecondCaster");
  second->AddComponent<GazeCaster>();
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(GazeCaster::instance(), caster);
}

TEST_F(GazeCasterTest, TheSceneModeIsAppliedHalfASecondAfterTheFirstFrame) {
  // Writing the field bypasses ChangeInputMode, which would settle the mode at once, so the first
  // frame leaves DelayStart pending.
  caster->currMode = Mode::tapOnly;
  Frame();
  EXPECT_TRUE(caster->IsInvoking("DelayStart"));
  world.RunSeconds(0.6f);
  EXPECT_FALSE(caster->IsInvoking("DelayStart"));
}

}  // namespace
}  // namespace gaze_test
