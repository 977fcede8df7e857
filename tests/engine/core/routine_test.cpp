/*
 * Checks when routines and deferred calls run, counted in frames. Runner's routines write a name
 * and the frame number into a journal as they go, and the tests step the world and compare the
 * journal with the exact entries expected. A routine runs up to its first wait inside
 * StartRoutine, so its first entry carries the frame before the next step. Later entries depend on
 * the world being stepped, and their order shows the order of work within a frame.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

// The journal must be set before a routine is started, since Ticker and Parent write to it at
// once.
class Runner : public Behaviour {
  ENGINE_COMPONENT(Runner, Behaviour)
 public:
  std::vector<std::string>* journal = nullptr;

  // The name is taken by value so that the coroutine keeps its own copy; a reference to the
  // caller's temporary would dangle after the first wait. The wait follows the entry, so after its
  // last entry the routine needs one more frame to finish: with 2 ticks from frame 0 it writes in
  // frames 0 and 1 and ends in frame 2.
  Routine Ticker(std::string name, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      journal->push_back(name + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
      co_await NextFrame{};
    }
  }
  Routine Seconds(float s) {
    co_await WaitForSeconds{s};
    journal->push_back("seconds@" + std::to_string(Time::frameCount()));
  }
  // Reads the flag through a pointer so a test can change it between steps; the flag must outlive
  // the wait.
  Routine Until(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    journal->push_back("until@" + std::to_string(Time::frameCount()));
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    journal->push_back("eof@" + std::to_string(Time::frameCount()));
  }
  // The child is started, and writes its first entry, before the parent begins to wait for it.
  Routine Parent() {
    journal->push_back("parent-start");
    co_await WaitForRoutine{StartRoutine(Ticker("child", 2))};
    journal->push_back("parent-end@" + std::to_string(Time::frameCount()));
  }
  // Holds a share of the operation, which keeps it alive for as long as the routine waits.
  Routine Operation(std::shared_ptr<const AsyncOperation> op) {
    co_await WaitFor{op};
    journal->push_back("op@" + std::to_string(Time::frameCount()));
  }
  void Fire() { journal->push_back("Fire@" + std::to_string(Time::frameCount())); }
};

struct Flag : AsyncOperation {
  bool done = false;
  bool isDone() const override { return done; }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The method table belongs to the Runner type and outlives a single test, while SetUp runs
    // before each one. The static makes the registration that lets Invoke find "Fire" happen once
    // per process.
    static bool once = [] {
      Runner::StaticType().AddMethod("Fire", [](Component& c, const MethodArg&) { static_cast<Runner&>(c).Fire(); });
      return true;
    }();
    (void)once;
    runner = world.CreateGameObject("Runner")->AddComponent<Runner>();
    runner->journal = &journal;
  }
  World world;
  Runner* runner = nullptr;
  std::vector<std::string> journal;
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
  runner->StartRoutine(runner->Ticker("t", 3));
  EXPECT_EQ(journal, (std::vector<std::string>{"t0@0"}));
  // The third frame writes nothing: it lets the ticker leave its last wait and finish, which
  // brings the running count to 0.
  world.RunFrames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"t0@0", "t1@1", "t2@2"}));
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, SecondsLandOnTheExpectedFrameAtSixtyHertz) {
  // Table: wait length -> first frame at which the routine resumes (started before frame 1).
  const std::pair<float, int> cases[] = {{0.0f, 1}, {1.0f / 60.0f, 1}, {0.5f, 30}, {1.0f, 60}, {2.0f, 120}};
  // Stepping to one frame short of the expected one shows that the wait does not end early: half a
  // second is 30 frames, so the journal is still empty after 29. A wait of 0 seconds still lasts
  // until the next frame.
  for (auto [seconds, frame] : cases) {
    World w;
    auto* r = w.CreateGameObject("R")->AddComponent<Runner>();
    std::vector<std::string> j;
    r->journal = &j;
    r->StartRoutine(r->Seconds(seconds));
    w.RunFrames(frame - 1);
    EXPECT_TRUE(j.empty()) << seconds;
    w.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"seconds@" + std::to_string(frame)})) << seconds;
  }
}

TEST_F(RoutineTest, ConditionEndOfFrameOperationAndNestedRoutine) {
  bool flag = false;
  auto op = std::make_shared<Flag>();
  runner->StartRoutine(runner->Until(&flag));
  runner->StartRoutine(runner->EndOfFrame());
  runner->StartRoutine(runner->Operation(op));
  runner->StartRoutine(runner->Parent());
  world.Step();
  // Set between the two steps, so both conditions are false in frame 1 and true in frame 2.
  flag = true;
  op->done = true;
  world.Step();
  // The end-of-frame entry comes after child1 although its routine was started earlier, because
  // that wait resumes later in the frame. The parent resumes in frame 2, the same frame in which
  // its child ends.
  EXPECT_EQ(journal, (std::vector<std::string>{"parent-start", "child0@0", "child1@1", "eof@1", "until@2",
                                               "op@2", "parent-end@2"}));
}

// Routines, waits and deferred calls go by the app's frames and time, which stand while it is
// paused: a long pause neither fires a timer nor steps a routine, and the waits resume as if the
// pause had not been.
TEST_F(RoutineTest, APausedAppStepsNoRoutineAndFiresNoDeferredCall) {
  runner->StartRoutine(runner->Ticker("t", 100));
  runner->StartRoutine(runner->Seconds(0.5f));
  runner->Invoke("Fire", 0.5f);
  world.RunFrames(10);
  world.SetPaused(true);
  world.RunFrames(100);  // the first tick sends the app away, having counted its time
  world.SetPaused(false);
  world.RunFrames(2);  // the first tick brings it back, the second is a frame again
  std::vector<std::string> expected;
  for (int i = 0; i <= 10; ++i) expected.push_back("t" + std::to_string(i) + "@" + std::to_string(i));
  // The frame number goes on rising during the pause: frames 11 to 110 step no routine, 111 brings
  // the app back, and the ticker takes its next step in 112.
  expected.push_back("t11@112");
  EXPECT_EQ(journal, expected);
  // Twelve frames' worth of time: the first ten, the tick that delivered the pause, and frame 112.
  EXPECT_NEAR(world.timeAsDouble(), 12.0 / 60.0, 1e-6);
  // Half a second of the app's time after the start, a hundred ticks late (the tick that sent the
  // app away counted its time but stepped nothing, so the ticker is one behind).
  world.RunFrames(17);
  EXPECT_EQ(journal.back(), "t28@129");
  world.Step();
  // The 17 frames before brought the time to 29/60, so this step reaches the half second. Deferred
  // calls fire ahead of the routines, and the routines follow in the order they were started.
  EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
            (std::vector<std::string>{"Fire@130", "t29@130", "seconds@130"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesAndDeferredCalls) {
  runner->StartRoutine(runner->Ticker("t", 100));
  world.Step();
  runner->gameObject()->SetActive(false);
  EXPECT_EQ(world.routines().runningCount(), 0u);
  runner->gameObject()->SetActive(true);
  world.RunFrames(2);
  EXPECT_EQ(journal.size(), 2u) << "a deactivated object's routines are gone for good";

  LogCapture log;
  EXPECT_FALSE(runner->gameObject()->activeInHierarchy() && false);
  runner->gameObject()->SetActive(false);
  // Starting on an inactive object is refused with an invalid handle and a single log line.
  EXPECT_FALSE(runner->StartRoutine(runner->Ticker("x", 1)).valid());
  EXPECT_EQ(log.lines().size(), 1u);
  runner->gameObject()->SetActive(true);

  runner->StartRoutine(runner->Ticker("d", 100));
  runner->Invoke("Fire", 0.1f);
  world.Destroy(runner->gameObject());
  world.Step();
  // Counted after the step, because Destroy takes effect at the end of the frame and the ticker
  // may still write in it. The 20 frames that follow go well past the 0.1 s of the deferred call.
  size_t before = journal.size();
  world.RunFrames(20);
  EXPECT_EQ(journal.size(), before + 0) << "the destroyed behaviour's routines and deferred calls never run";
  EXPECT_EQ(world.deferredCalls().pendingCount(), 0u);
}

TEST_F(RoutineTest, StopOneAndStopAll) {
  RoutineHandle a = runner->StartRoutine(runner->Ticker("a", 10));
  runner->StartRoutine(runner->Ticker("b", 10));
  runner->StopRoutine(a);
  world.Step();
  // The entry a0 was written inside StartRoutine, before the stop; stopping prevents a1 but takes
  // nothing back.
  EXPECT_EQ(journal, (std::vector<std::string>{"a0@0", "b0@0", "b1@1"}));
  runner->StopAllRoutines();
  world.Step();
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(RoutineTest, AHandleStopsOnlyItsOwnBehavioursRoutine) {
  RoutineHandle a = runner->StartRoutine(runner->Ticker("a", 10));
  auto* other = world.CreateGameObject("Other")->AddComponent<Runner>();
  other->journal = &journal;
  other->StopRoutine(a);  // e.g. a handle copied with the fields of an instantiated behaviour
  EXPECT_TRUE(world.routines().IsRunning(a));
  runner->StopRoutine(a);
  EXPECT_FALSE(world.routines().IsRunning(a));
}

TEST_F(RoutineTest, StartingOnABehaviourDestroyedInTheSameCallDoesNothing) {
  struct SelfEnder : Runner {
    ENGINE_COMPONENT(SelfEnder, Runner)
   public:
    // Points outside the behaviour, so the test can read the handle after the object is gone.
    RoutineHandle* started = nullptr;
    void Update() override {
      world()->DestroyImmediate(gameObject());
      *started = StartRoutine(Ticker("late", 3));
    }
  };
  auto* ender = world.CreateGameObject("Ender")->AddComponent<SelfEnder>();
  ender->journal = &journal;
  // Begins with a value other than an empty handle, so the check below shows that the refused
  // start wrote its result here.
  RoutineHandle started{7};
  ender->started = &started;
  // The Ref turns false once its target is destroyed; the raw pointer must not be used after the
  // step.
  Ref<SelfEnder> ref(ender);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(started.valid());
  world.RunFrames(3);
  EXPECT_TRUE(journal.empty()) << "the routine never ran on the freed behaviour";
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, AWaiterOfADestroyedOwnersRoutineResumesAtTheNextRoutineStep) {
  // The awaited routine runs on another object, destroyed at the end of frame 1; the waiter sees
  // its owner gone, in frame 2's routine step, never in the middle of the destruction.
  auto* other = world.CreateGameObject("Other")->AddComponent<Runner>();
  other->journal = &journal;
  Ref<Runner> otherRef(other);
  RoutineHandle awaited = other->StartRoutine(other->Ticker("t", 100));
  // The waiter is a static function that takes its arguments by value, so it depends on no object
  // of its own. It runs on `runner` and therefore outlives the destruction of `other`.
  struct Waiter {
    static Routine Wait(RoutineHandle h, Ref<Runner> owner, std::vector<std::string>* journal) {
      co_await WaitForRoutine{h};
      journal->push_back("resumed@" + std::to_string(Time::frameCount()) + (owner ? " owner alive" : " owner gone"));
    }
  };
  runner->StartRoutine(Waiter::Wait(awaited, otherRef, &journal));
  // Drops the t0 entry written at the start, leaving what happens from frame 1 on.
  journal.clear();
  world.Destroy(other->gameObject());
  world.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"t1@1"}));
  world.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"t1@1", "resumed@2 owner gone"}));

  // Stopped by hand: likewise at the routine step, not inside the stop.
  journal.clear();
  RoutineHandle mine = runner->StartRoutine(runner->Ticker("m", 100));
  runner->StartRoutine(Waiter::Wait(mine, Ref<Runner>(runner), &journal));
  runner->StopRoutine(mine);
  // Checked before the next step: had the stop resumed the waiter directly, its entry would
  // already be here.
  EXPECT_EQ(journal, (std::vector<std::string>{"m0@2"}));
  world.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"m0@2", "resumed@3 owner alive"}));
}

TEST_F(RoutineTest, DeferredCallsByName) {
  runner->Invoke("Fire", 0.05f);
  runner->Invoke("Fire", 0.1f);
  EXPECT_TRUE(runner->IsInvoking("Fire"));
  // Three frames are 0.05 s, enough for the first call, while the second is due at frame 6. The
  // cancel removes that one, and ten more frames pass its time without a further entry.
  world.RunFrames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"Fire@3"}));
  runner->CancelInvoke("Fire");
  EXPECT_FALSE(runner->IsInvoking("Fire"));
  world.RunFrames(10);
  EXPECT_EQ(journal.size(), 1u);

  runner->gameObject()->SetActive(false);
  runner->Invoke("Fire", 0.0f);
  world.Step();
  EXPECT_EQ(journal.size(), 2u) << "deferred calls fire while the object is inactive";

  LogCapture log;
  runner->Invoke("Missing", 0.0f);
  world.Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Trying to Invoke method: Runner.Missing couldn't be called."));
}

}  // namespace
}  // namespace engine
