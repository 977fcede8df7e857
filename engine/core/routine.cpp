/*
 * Each awaitable here writes down what a suspended routine waits for, in the WaitState of its
 * promise, and resumes nothing itself. The await_suspend methods share Begin, which clears the
 * previous wait and stamps the current frame before the kind's own field is filled in.
 */
#include "engine/core/routine.h"

#include "engine/core/world.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

namespace {
WaitState& Begin(Routine::Handle h, WaitKind kind) {
  WaitState& w = h.promise().wait;
  w = WaitState{};
  w.kind = kind;
  World* world = World::Current();
  w.frame = world ? world->frameCount() : 0;
  return w;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::NextFrame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  WaitState& w = Begin(h, WaitKind::Seconds);
  World* world = World::Current();
  w.until = (world ? world->timeAsDouble() : 0.0) + seconds;
}

// Moves the condition out, so an awaitable object is good for one wait.
void WaitUntil::await_suspend(Routine::Handle h) { Begin(h, WaitKind::Until).condition = std::move(condition); }

void WaitWhile::await_suspend(Routine::Handle h) {
  // A while-wait is stored as an Until wait on the negated condition, so the scheduler needs no
  // separate kind.
  Begin(h, WaitKind::Until).condition = [c = std::move(condition)] { return !c(); };
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::EndOfFrame); }

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::FixedStep); }

void WaitFor::await_suspend(Routine::Handle h) { Begin(h, WaitKind::Operation).operation = std::move(operation); }

bool WaitForRoutine::await_ready() const noexcept {
  World* world = World::Current();
  // A routine that has already ended causes no suspension, and the caller carries on at once.
  return !world || !world->routines().IsRunning(routine);
}

void WaitForRoutine::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::Routine).routine = routine.id; }

}  // namespace engine
