#include "app/layout/timer_ui.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The whole seconds of `seconds`, truncated toward zero, as decimal text. Printed from the float
// so that no duration, however large, overflows an integer.
std::string WholeSeconds(float seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", std::trunc(static_cast<double>(seconds)));
  return text;
}

void SetShown(const engine::Ref<engine::Transform>& t, bool shown) {
  if (engine::Transform* transform = t.get()) transform->gameObject()->SetActive(shown);
}

}  // namespace

void TimerUI::StartTimer(engine::Callback<> callback) {
  if (callback.HasSubscribers()) cb = std::move(callback);
  SetShown(timerComponents, true);
  timerShouldContinue = true;
  // One countdown at a time: two would fight over the display and the earlier one would end the
  // timer while the display still shows time left.
  StopRoutine(count_);
  // A countdown may end inside StartRoutine (a zero duration) and its callback start the next
  // one; then that next one's handle is the one to keep.
  int start = ++starts_;
  engine::RoutineHandle handle = StartRoutine(Count());
  if (starts_ == start) count_ = handle;
}

void TimerUI::StopTimer() { timerShouldContinue = false; }

engine::Routine TimerUI::Count() {
  float elapsed = 0;
  while (true) {
    // Written as "not below" so that a duration that is not a number ends at once.
    if (!(elapsed < timerDuration) || !timerShouldContinue) {
      Complete();
      co_return;
    }
    if (engine::Text* text = counter.get()) text->text = WholeSeconds(timerDuration - elapsed);
    if (engine::Image* image = progress.get())
      image->fillAmount = engine::Mathf::Clamp01(elapsed / timerDuration);
    elapsed += engine::Time::deltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
}

void TimerUI::Complete() {
  SetShown(timerComponents, false);
  timerShouldContinue = false;
  if (engine::Text* text = counter.get()) text->text = kResetText;
  if (engine::Image* image = progress.get()) image->fillAmount = 0;
  // Cleared before the call, so a callback that starts the timer again with a new callback keeps
  // that one.
  engine::Callback<> done = std::move(cb);
  cb.Clear();
  done.Raise();
}
