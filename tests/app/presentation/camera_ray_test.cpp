/*
 * Sends taps through the input source and checks which side CameraRay makes the TouchTurner
 * choose. The first test runs a real start page with options, from the tap through the turn to the
 * next page; the second uses bare colliders to pin which hits count. Screen points come from
 * projecting world positions through the same camera, so the taps follow the layout wherever it
 * puts the texts.
 */
#include "app/presentation/camera_ray.h"

#include <gtest/gtest.h>

#include "app/presentation/cube.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/app/presentation/turning_test_world.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using namespace turning_test;

// Where to tap to hit `text`: its collider's centre on screen, checked by a cast of our own.
Vector2 TapPoint(const engine::Camera& cam, const engine::TextMesh& text) {
  const auto* collider = text.GetComponent<engine::BoxCollider>();
  EXPECT_NE(collider, nullptr) << text.gameObject()->name() << " has no tap collider";
  // A fatal assertion cannot be used in a function that returns a value, so the missing collider
  // is reported above and the function leaves here before using it.
  if (!collider) return {};
  const Vector2 point = ScreenPoint(cam, collider->bounds().center);
  engine::RaycastHit hit;
  EXPECT_TRUE(engine::Physics::Raycast(cam.ScreenPointToRay({point.x, point.y, 0}), hit, 150));
  // Proves that nothing stands in front of the text. If the tap then has no effect, the cause lies
  // in the tap handling and not in a blocked ray.
  EXPECT_EQ(hit.gameObject(), text.gameObject());
  return point;
}

TEST(CameraRayTest, ATapOnAnOptionTextTakesItsSideAndATapDuringTheMoveIsIgnored) {
  StoryWorld s;
  engine::Camera* cam = s.AddCamera({0, 0, kCameraZ});
  TouchTurner* turner = s.holder()->AddComponent<TouchTurner>();
  turner->AnimSpeed = 6;
  s.world.CreateGameObject("Taps")->AddComponent<CameraRay>();
  Page* hub = MakeStartPage(s, "", {"Left:L", "Down:D"});
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(s.world.RunUntil([&] { return hub->optionsUnlocked; }, 600));
  s.world.RunFrames(10);
  // Pins the resting place, so that the positive x further down can only come from the tap.
  ASSERT_EQ(s.holder()->transform()->position(), Vector3::zero()) << "nothing moved it yet";

  engine::InputSource& input = Input(s);
  input.Tap(TapPoint(*cam, *hub->cube->leftText));
  s.world.RunFrames(2);  // down, then the release the tap is taken on
  EXPECT_EQ(TouchTurnerInternals::choice(*turner), ChoiceDirection::Left);
  s.world.RunFrames(5);
  EXPECT_GT(s.holder()->transform()->position().x, 0) << "moving right takes the left option";

  // Computed anew at this moment, because the texts have moved with the holder since the first
  // tap.
  const Vector2 down = TapPoint(*cam, *hub->cube->downText);
  input.Tap(down);
  s.world.RunFrames(2);
  EXPECT_EQ(TouchTurnerInternals::choice(*turner), ChoiceDirection::Left) << "the second tap is ignored";

  ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() != hub; }, 600));
  ASSERT_NE(Page::_instance.get(), nullptr);
  EXPECT_EQ(Page::_instance->gameObject()->name(), "L");
}

TEST(CameraRayTest, TapsOnOtherCollidersOrWithoutATurnerMoveNothing) {
  StoryWorld s;
  engine::Camera* cam = s.AddCamera({0, 0, kCameraZ});
  s.world.CreateGameObject("Taps")->AddComponent<CameraRay>();
  engine::GameObject* other = s.world.CreateGameObject("Frame");
  other->AddComponent<engine::BoxCollider>()->size = {4, 4, 1};
  // This object has no text and belongs to no page, so its name and collider alone must make a hit
  // mean Up. It spans x from 4 to 8 and the frame from -2 to 2, so the two taps cannot hit the
  // wrong box.
  engine::GameObject* option = s.world.CreateGameObject("UpOptionText");
  option->transform()->SetPosition({6, 0, 0});
  option->AddComponent<engine::BoxCollider>()->size = {4, 4, 1};
  s.world.Step();

  // No turner yet: a tap on an option text is harmless.
  Input(s).Tap(ScreenPoint(*cam, {6, 0, 0}));
  s.world.RunFrames(2);

  TouchTurner* turner = s.holder()->AddComponent<TouchTurner>();
  s.world.Step();
  Input(s).Tap(ScreenPoint(*cam, Vector3::zero()));
  s.world.RunFrames(2);
  EXPECT_EQ(TouchTurnerInternals::choice(*turner), ChoiceDirection::None);
  Input(s).Tap(ScreenPoint(*cam, {6, 0, 0}));
  s.world.RunFrames(2);
  // The same tap that did nothing without a turner now selects a side, which shows that it had
  // been aimed correctly.
  EXPECT_EQ(TouchTurnerInternals::choice(*turner), ChoiceDirection::Up);
}

}  // namespace
