#pragma once
// A countdown shown on screen: `counter` shows the whole seconds left, `progress` fills from 0 to
// 1, and `timerComponents` is visible while the timer runs. When the time is up, or at the step
// after StopTimer(), the display is hidden and reset ("30", empty) and the callback given to
// StartTimer runs once; a stopped timer still calls it.
//
// Starting again while a countdown runs restarts it from the full duration (the earlier
// countdown is dropped without completing), keeping the earlier callback unless a new one is
// given.
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class TimerUI : public engine::Behaviour {
  ENGINE_COMPONENT(TimerUI, engine::Behaviour)

 public:
  static constexpr const char* kResetText = "30";

  engine::Ref<engine::Transform> timerComponents;
  engine::Ref<engine::Image> progress;
  engine::Ref<engine::Text> counter;
  float timerDuration = 0;

  TimerUI() = default;
  // A copy (Instantiate) takes the settings only: a running countdown and its callback belong to
  // the original, and the copy must not stop or call them.
  TimerUI(const TimerUI& other)
      : Behaviour(other),
        timerComponents(other.timerComponents),
        progress(other.progress),
        counter(other.counter),
        timerDuration(other.timerDuration) {}

  // Starts the countdown; a callback with subscribers replaces the one kept, an empty one keeps
  // it.
  void StartTimer(engine::Callback<> callback);
  void StartTimer() { StartTimer(engine::Callback<>{}); }
  void StopTimer();

  bool running() const { return timerShouldContinue; }

 private:
  engine::Routine Count();
  void Complete();

  bool timerShouldContinue = false;
  engine::Callback<> cb;
  engine::RoutineHandle count_;
  int starts_ = 0;
};
