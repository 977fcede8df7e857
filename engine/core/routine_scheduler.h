#pragma once
// Owns the running routines of one world and resumes them at their frame steps.
// Invariants: entries keep start order; a coroutine frame is destroyed only when no routine is
// executing (a routine may stop itself or its siblings while it runs).
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine until its first wait; the handle is invalid if it already ended.
  RoutineHandle Start(const Behaviour* owner, Routine routine);
  // Stops the routine when `owner` owns it (a handle copied along with a behaviour's fields never
  // reaches the original's routine); a null owner stops any. Routines waiting for a stopped one
  // resume at the next routine step, never inside the stop (which may be a destruction, with the
  // owner still reading as alive).
  void Stop(RoutineHandle handle, const Behaviour* owner = nullptr);
  void StopAll(const Behaviour* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t runningCount() const;

  // Frame step 6: next-frame, seconds, condition, operation and routine waits.
  void ResumeFrame(int frame, double time);
  // Frame step 8.
  void ResumeEndOfFrame(int frame);
  // The fixed-step phase.
  void ResumeFixedStep(int frame);
  // Frees the frames of ended routines; a no-op while a routine executes.
  void Collect();

 private:
  struct Entry {
    uint32_t id;
    Routine::Handle handle;
    const Behaviour* owner;
    ObjectId ownerId;
    bool ended;
  };
  void Resume(size_t index);
  void ResumeWaitersOf(uint32_t id);
  bool Due(const WaitState& w, int frame, double time) const;

  std::vector<Entry> entries_;
  uint32_t nextId_ = 1;
  int executing_ = 0;
  bool anyEnded_ = false;
};

}  // namespace engine
