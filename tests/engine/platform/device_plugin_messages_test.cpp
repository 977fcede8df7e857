/*
 * Drives an ObjectMessageQueue through whole world frames and checks when, in what order and to
 * which components its text messages are delivered. A message names an object, a method and a
 * text; a PlatformEvents frame hook drains the queue inside World::Step. The Receiver component
 * stamps what it hears with the frame count, so a test can compare the frame of arrival with the
 * frame of sending. The hook has to be added before the world steps, because nothing else here
 * calls DeliverDue. The last test skips the queue and calls the delivery function directly.
 */
#include "engine/platform/device_plugin_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

class Receiver : public Behaviour {
  ENGINE_COMPONENT(Receiver, Behaviour)

 public:
  std::vector<std::pair<int, std::string>> received;  // (frame, text)
  ObjectMessageQueue* queue = nullptr;
  void OnAnswer(std::string text) {
    received.emplace_back(Time::frameCount(), text);
    // Queues a new message while DeliverDue is still running. Only the text "again" triggers it,
    // so the reply "second" ends the chain.
    if (queue && text == "again") queue->SendMessage("Bridge", "OnAnswer", "second");
  }
};

// Messages carry the method as text, so the name must be registered before a delivery can find it.
void RegisterReceiver() { Registry().Add<Receiver>().Method("OnAnswer", &Receiver::OnAnswer); }

// What the owning service does at its tick.
void DeliverAtStep2(World& world, ObjectMessageQueue& queue) {
  world.AddFrameHook(FramePhase::PlatformEvents, [&world, &queue] { queue.DeliverDue(world); });
}

TEST(ObjectMessageQueue, DeliversToTheNamedObjectInALaterFrameInOrder) {
  RegisterReceiver();
  World world;
  auto* receiver = world.CreateGameObject("Bridge")->AddComponent<Receiver>();
  ObjectMessageQueue queue;
  DeliverAtStep2(world, queue);
  receiver->queue = &queue;

  // An empty frame goes first, so the sends happen at frame count 1 and delivery in frame 2 is
  // distinguishable.
  world.Step();
  queue.SendMessage("Bridge", "OnAnswer", "1");  // between frames 1 and 2
  queue.SendMessage("Bridge", "OnAnswer", "again");
  EXPECT_TRUE(receiver->received.empty());
  world.Step();
  // A message sent by a handler during delivery waits for the next frame.
  ASSERT_EQ(receiver->received.size(), 2u);
  EXPECT_EQ(receiver->received[0], std::make_pair(2, std::string("1")));
  EXPECT_EQ(receiver->received[1], std::make_pair(2, std::string("again")));
  world.Step();
  ASSERT_EQ(receiver->received.size(), 3u);
  EXPECT_EQ(receiver->received[2], std::make_pair(3, std::string("second")));
  EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(ObjectMessageQueue, MessagesSentDuringAFrameArriveInTheNextOne) {
  RegisterReceiver();
  World world;
  auto* receiver = world.CreateGameObject("Bridge")->AddComponent<Receiver>();
  ObjectMessageQueue queue;
  DeliverAtStep2(world, queue);
  struct Sender : Behaviour {
    ENGINE_COMPONENT(Sender, Behaviour)
   public:
    ObjectMessageQueue* queue = nullptr;
    void Update() override {
      // Sends in frame 1 only, so running two frames must deliver exactly one message.
      if (Time::frameCount() == 1) queue->SendMessage("Bridge", "OnAnswer", "from update");
    }
  };
  world.CreateGameObject("Sender")->AddComponent<Sender>()->queue = &queue;
  world.RunFrames(2);
  ASSERT_EQ(receiver->received.size(), 1u);
  EXPECT_EQ(receiver->received[0].first, 2);
}

TEST(ObjectMessageQueue, UnknownInactiveOrMethodlessTargetsWarnAndAreDropped) {
  RegisterReceiver();
  World world;
  GameObject* hidden = world.CreateGameObject("Hidden");
  auto* hiddenReceiver = hidden->AddComponent<Receiver>();
  hidden->SetActive(false);
  world.CreateGameObject("Plain");
  ObjectMessageQueue queue;
  DeliverAtStep2(world, queue);
  queue.SendMessage("Nobody", "OnAnswer", "x");
  queue.SendMessage("Hidden", "OnAnswer", "x");
  queue.SendMessage("Plain", "OnAnswer", "x");
  // Capture starts after the sends, so the three warnings counted below come from delivery during
  // the step.
  LogCapture log;
  world.Step();
  EXPECT_TRUE(hiddenReceiver->received.empty());
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "SendMessage OnAnswer: no active scene object named 'Nobody'");
  EXPECT_EQ(log.lines()[1].text, "SendMessage OnAnswer: no active scene object named 'Hidden'");
  EXPECT_EQ(log.lines()[2].text, "SendMessage OnAnswer: no component of 'Plain' has a method 'OnAnswer'");
}

TEST(DeliverObjectMessage, EveryComponentWithTheMethodHearsItEnabledOrNot) {
  RegisterReceiver();
  World world;
  GameObject* go = world.CreateGameObject("Bridge");
  auto* a = go->AddComponent<Receiver>();
  auto* b = go->AddComponent<Receiver>();
  b->SetEnabled(false);
  // Needs no frame. Disabling a component does not silence it, whereas deactivating its object, as
  // in the test above, does.
  EXPECT_TRUE(DeliverObjectMessage(world, "Bridge", "OnAnswer", "both"));
  EXPECT_EQ(a->received.size(), 1u);
  EXPECT_EQ(b->received.size(), 1u);
}

}  // namespace
}  // namespace engine
