/*
 * Keeps every routine in one vector and moves it through start, wait, resume and end. Start runs a
 * new routine to its first wait; the three frame walks then read each WaitState and pass due
 * entries to Resume. Ending or stopping only sets the ended flag, and Collect later destroys the
 * frame and removes the entry. Because Collect does nothing while executing_ is above zero, an
 * index held across a resume keeps naming the same entry.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/component.h"

namespace engine {

namespace {
// Seconds waits compare with a little slack so that n frames of 1/60 s reach n/60 s exactly.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(const Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // An owner already destroyed has no id for the frame guard to check, so it never starts.
  if (owner && !owner->alive()) {
    h.destroy();
    return {};
  }
  uint32_t id = nextId_++;
  entries_.push_back(Entry{id, h, owner, owner ? owner->id() : ObjectId{}, false});
  Resume(entries_.size() - 1);
  // A routine that ended during its first run may still sit in entries_ until a later Collect, so
  // the flag decides here, not presence.
  return IsRunning(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Resume(size_t index) {
  Routine::Handle h = entries_[index].handle;
  uint32_t id = entries_[index].id;
  // A counter and not a flag: a running routine can start another, which nests Resume.
  ++executing_;
  h.resume();
  --executing_;
  // entries_ may have grown during the resume: find the entry again by position.
  Entry& e = entries_[index];
  if (h.done() && !e.ended) {
    e.ended = true;
    anyEnded_ = true;
  }
  // Also holds when the routine was stopped during its own resume, so its waiters continue once it
  // has suspended.
  if (e.ended) ResumeWaitersOf(id);
}

void RoutineScheduler::ResumeWaitersOf(uint32_t id) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.ended) continue;
    const WaitState& w = e.handle.promise().wait;
    if (w.kind == WaitKind::Routine && w.routine == id) Resume(i);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle, const Behaviour* owner) {
  if (!handle.valid()) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id == handle.id && !entries_[i].ended && (!owner || entries_[i].owner == owner)) {
      entries_[i].ended = true;
      anyEnded_ = true;
      break;
    }
  }
  Collect();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].owner == owner && !entries_[i].ended) {
      entries_[i].ended = true;
      anyEnded_ = true;
    }
  }
  Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle.valid()) return false;
  for (const auto& e : entries_)
    if (e.id == handle.id) return !e.ended;
  return false;
}

size_t RoutineScheduler::runningCount() const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.ended ? 0 : 1;
  return n;
}

bool RoutineScheduler::Due(const WaitState& w, int frame, double time) const {
  // A NextFrame wait begun in frame 10 is refused in frame 10 and due in frame 11.
  if (w.frame >= frame) return false;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return time + kTimeSlack >= w.until;
    case WaitKind::Until: return !w.condition || w.condition();
    case WaitKind::Operation: return !w.operation || w.operation->isDone();
    // Picks up waiters of a routine that was stopped from outside, since Stop does not resume
    // them.
    case WaitKind::Routine: return !IsRunning(RoutineHandle{w.routine});
    case WaitKind::EndOfFrame:
    case WaitKind::FixedStep: return false;
  }
  return false;
}

void RoutineScheduler::ResumeFrame(int frame, double time) {
  // Routines started during this walk are appended and, having waited in this frame, are not due.
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    if (e.ended) continue;
    // The owner is checked by id because the stored pointer may outlive the object. A none id
    // marks a routine without owner, which keeps running.
    if (!ObjectTable::Lookup(e.ownerId) && !e.ownerId.isNone()) {
      e.ended = true;
      anyEnded_ = true;
      continue;
    }
    if (Due(e.handle.promise().wait, frame, time)) Resume(i);
  }
  Collect();
}

void RoutineScheduler::ResumeEndOfFrame(int frame) {
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    const WaitState& w = e.handle.promise().wait;
    // Uses <= where Due demands an earlier frame, so a wait begun in frame 10 can end at the end
    // of frame 10.
    if (!e.ended && w.kind == WaitKind::EndOfFrame && w.frame <= frame) Resume(i);
  }
  Collect();
}

void RoutineScheduler::ResumeFixedStep(int frame) {
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    const WaitState& w = e.handle.promise().wait;
    if (!e.ended && w.kind == WaitKind::FixedStep && w.frame <= frame) Resume(i);
  }
  Collect();
}

void RoutineScheduler::Collect() {
  if (executing_ > 0 || !anyEnded_) return;
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].ended) {
      entries_[i].handle.destroy();
    } else {
      // Compacts in place and keeps start order: with A, B, C and B ended, C moves to slot 1 and
      // the size becomes 2.
      entries_[out++] = entries_[i];
    }
  }
  entries_.resize(out);
  anyEnded_ = false;
}

}  // namespace engine
