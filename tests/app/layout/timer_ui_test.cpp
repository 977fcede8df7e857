/*
 * Checks a countdown timer that shows a panel, a progress fill and the whole seconds left, then
 * calls back once at the end. The fixture wires one timer to its panel, image and text and runs a
 * frame first; the tests start or stop it and advance the world. After a natural end or a stop the
 * panel is hidden, the display is back at its start values and the callback has run.
 */
#include "app/layout/timer_ui.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

using layout_test::kFrame;

class TimerUITest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    timer = world.CreateGameObject("Timer")->AddComponent<TimerUI>();
    panel = world.CreateGameObject("TimerPanel");
    panel->SetActive(false);
    timer->timerComponents = panel->transform();
    timer->progress = world.CreateGameObject("Progress")->AddComponent<engine::Image>();
    timer->counter = world.CreateGameObject("Counter")->AddComponent<engine::Text>();
    timer->timerDuration = 30;
    // Timers start from a button press, inside a running game.
    world.Step();
  }
  // A callback that counts its calls in `calls` and notes the time of the last one.
  engine::Callback<> Counting(int& calls, float& at) {
    // The lambda keeps references to calls and at, so both must outlive the callback; the tests
    // hold them as locals declared before the timer starts.
    engine::Callback<> cb;
    cb.Add(this, [this, &calls, &at] {
      ++calls;
      at = world.time();
    });
    return cb;
  }
  const std::string& counterText() const { return timer->counter->text; }
  float fill() const { return timer->progress->fillAmount; }

  TimerUI* timer = nullptr;
  engine::GameObject* panel = nullptr;
};

TEST_F(TimerUITest, CountsDownTheWholeSecondsAndCallsBackOnceAtTheEnd) {
  int calls = 0;
  float calledAt = 0;
  const float startedAt = world.time();
  timer->StartTimer(Counting(calls, calledAt));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(counterText(), "30") << "nothing has elapsed yet";
  EXPECT_EQ(fill(), 0.0f);

  world.Step();
  EXPECT_EQ(counterText(), "29") << "any time passed leaves 29 whole seconds";
  EXPECT_NEAR(fill(), kFrame / 30, 1e-6f);
  world.RunSeconds(14.5f);
  // The display of a frame shows what had elapsed when the frame began.
  const float shownElapsed = world.time() - startedAt;
  // About 14.5 seconds in, 15.5 remain and are shown rounded down as 15, where rounding up would
  // give 16.
  EXPECT_EQ(counterText(), "15");
  EXPECT_NEAR(fill(), shownElapsed / 30, 1e-4f);

  ASSERT_TRUE(world.RunUntil([&] { return calls > 0; }, 2000));
  EXPECT_NEAR(calledAt - startedAt, 30, 2 * kFrame);
  EXPECT_FALSE(panel->activeSelf());
  // The display is reset to a full count, not left at zero.
  EXPECT_EQ(counterText(), "30");
  EXPECT_EQ(fill(), 0.0f);
  EXPECT_FALSE(timer->running());
  world.RunFrames(120);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerUITest, AStoppedTimerCompletesAtItsNextStepAndStillCallsBack) {
  int calls = 0;
  float calledAt = 0;
  timer->StartTimer(Counting(calls, calledAt));
  world.RunFrames(30);
  // StopTimer returns without having called back; a caller must not count on completion until the
  // world has stepped.
  timer->StopTimer();
  EXPECT_EQ(calls, 0);
  world.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(counterText(), "30");
  EXPECT_EQ(fill(), 0.0f);
  world.RunFrames(10);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerUITest, StartingAgainWithoutACallbackKeepsTheFirstAndRestartsTheCount) {
  timer->timerDuration = 2;
  int calls = 0;
  float calledAt = 0;
  timer->StartTimer(Counting(calls, calledAt));
  world.RunSeconds(1);
  const float restartedAt = world.time();
  // One of the two seconds is already used; without a restart the callback would come one second
  // from here instead of two.
  timer->StartTimer();
  EXPECT_EQ(counterText(), "2");
  ASSERT_TRUE(world.RunUntil([&] { return calls > 0; }, 300));
  EXPECT_NEAR(calledAt - restartedAt, 2, 2 * kFrame) << "counted from the restart, not the first start";
  world.RunSeconds(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerUITest, ACopyOfARunningTimerLeavesTheCountdownToTheOriginal) {
  int calls = 0;
  float calledAt = 0;
  timer->timerDuration = 1;
  timer->StartTimer(Counting(calls, calledAt));
  world.RunFrames(10);
  TimerUI* copy = world.Instantiate(*timer);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->running());
  EXPECT_EQ(copy->timerDuration, 1.0f);
  // Running the copy to its end must neither reach the original's callback nor stop the original.
  copy->StartTimer();
  copy->StopTimer();
  world.Step();
  EXPECT_EQ(calls, 0) << "the copy has no callback of its own";
  EXPECT_TRUE(timer->running());
  ASSERT_TRUE(world.RunUntil([&] { return calls > 0; }, 120));
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerUITest, ACallbackMayStartTheNextTimer) {
  timer->timerDuration = 0;  // done inside StartTimer
  int secondCalls = 0;
  float secondAt = 0;
  engine::Callback<> first;
  // With no time to wait, this runs while the outer StartTimer is still on the stack, so what the
  // outer call does afterwards must not stop the second timer or hide its panel.
  first.Add(this, [&] {
    timer->timerDuration = 1;
    timer->StartTimer(Counting(secondCalls, secondAt));
  });
  timer->StartTimer(first);
  EXPECT_TRUE(timer->running()) << "the second timer runs";
  EXPECT_TRUE(panel->activeSelf());
  ASSERT_TRUE(world.RunUntil([&] { return secondCalls > 0; }, 120));
  // Two more seconds would expose a repeated call.
  world.RunSeconds(2);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
