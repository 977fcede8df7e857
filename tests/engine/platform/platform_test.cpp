#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"

namespace engine {
namespace {

// Records each tick with what the clock showed at that moment (the clock ticks first).
struct TickRecorder : PlatformService {
  std::vector<float> deltas;
  std::vector<double> clockElapsed;
  void OnPlatformEvents(float deltaTime) override {
    deltas.push_back(deltaTime);
    clockElapsed.push_back(Platform::Current()->headlessClock()->elapsedSeconds());
  }
};

TEST(PlatformTest, CurrentIsTheNewestLivePlatformWhateverTheOrderTheyEnd) {
  EXPECT_EQ(Platform::Current(), nullptr);
  auto a = Platform::Headless();
  auto b = Platform::Headless();
  auto c = Platform::Headless();
  EXPECT_EQ(Platform::Current(), c.get());
  b.reset();  // out of order: the list closes over the gap
  EXPECT_EQ(Platform::Current(), c.get());
  c.reset();
  EXPECT_EQ(Platform::Current(), a.get());
  auto d = Platform::Headless();
  EXPECT_EQ(Platform::Current(), d.get());
  d.reset();
  a.reset();
  EXPECT_EQ(Platform::Current(), nullptr);
}

TEST(PlatformTest, HeadlessFormsAndServicesMadeOnFirstUse) {
  auto p = Platform::Headless();
  ASSERT_NE(p->headlessScreen(), nullptr);
  ASSERT_NE(p->headlessDevice(), nullptr);
  ASSERT_NE(p->headlessClock(), nullptr);
  EXPECT_EQ(p->FindService<TickRecorder>(), nullptr);
  TickRecorder& made = p->Service<TickRecorder>();
  EXPECT_EQ(&p->Service<TickRecorder>(), &made);
  EXPECT_EQ(p->FindService<TickRecorder>(), &made);
}

TEST(PlatformTest, AttachedWorldTicksClockThenAddedServicesAtEveryFrame) {
  World world;
  auto p = Platform::Headless();
  TickRecorder& recorder = p->Service<TickRecorder>();
  p->Attach(world);
  EXPECT_EQ(p->attachedWorld(), &world);
  world.Step(0.25f);
  world.Step(0.5f);
  world.Step(0.125f);
  EXPECT_EQ(recorder.deltas, (std::vector<float>{0.25f, 0.5f, 0.125f}));
  // The first frame shows the start; the clock had already moved on when the service ticked.
  EXPECT_EQ(recorder.clockElapsed, (std::vector<double>{0.0, 0.5, 0.625}));
}

TEST(PlatformTest, AttachingAgainMovesTheHookAndDetachStopsIt) {
  World first, second;
  auto p = Platform::Headless();
  TickRecorder& recorder = p->Service<TickRecorder>();
  p->Attach(first);
  p->Attach(second);
  first.Step();
  EXPECT_TRUE(recorder.deltas.empty());
  second.Step();
  EXPECT_EQ(recorder.deltas.size(), 1u);
  p->Detach();
  EXPECT_EQ(p->attachedWorld(), nullptr);
  second.Step();
  EXPECT_EQ(recorder.deltas.size(), 1u);
}

TEST(PlatformTest, EitherPlatformOrWorldMayEndFirst) {
  {
    World world;
    auto p = Platform::Headless();
    p->Attach(world);
    p.reset();
    world.RunFrames(2);  // the hook went with the platform
  }
  {
    auto p = Platform::Headless();
    {
      World world;
      p->Attach(world);
      world.Step();
    }
    EXPECT_EQ(p->attachedWorld(), nullptr);
    p->Detach();  // nothing left to remove; must not touch the ended world
  }
}

}  // namespace
}  // namespace engine
