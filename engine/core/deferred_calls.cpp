/*
 * Keeps named calls in a flat list and runs those whose time has come. Cancel only marks entries;
 * RunDue collects the due ones, calls them in order and erases the dead ones at the end. That lets
 * a running call schedule or cancel others without disturbing the walk.
 */
#include "engine/core/deferred_calls.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// An entry due up to this much after the given time already counts as due, which absorbs rounding
// in the summed times.
constexpr double kTimeSlack = 1e-6;
}

void DeferredCalls::Schedule(Behaviour& owner, std::string_view method, double due, float repeatRate) {
  entries_.push_back(Entry{Ref<Behaviour>(&owner), std::string(method), due, repeatRate, nextOrder_++, false});
}

void DeferredCalls::Cancel(const Behaviour& owner, std::string_view method) {
  for (auto& e : entries_)
    if (e.owner.get() == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool DeferredCalls::IsPending(const Behaviour& owner, std::string_view method) const {
  for (const auto& e : entries_)
    if (!e.cancelled && e.owner.get() == &owner && (method.empty() || e.method == method)) return true;
  return false;
}

size_t DeferredCalls::pendingCount() const {
  size_t n = 0;
  for (const auto& e : entries_) n += (!e.cancelled && e.owner) ? 1 : 0;
  return n;
}

void DeferredCalls::RunDue(double time) {
  // A nested call returns at once, because it would clear the scratch list the outer walk is
  // reading.
  if (running_ || entries_.empty()) return;
  running_ = true;
  // Order numbers identify entries across the walk: calls may append entries (reallocating).
  auto& due = dueScratch_;
  due.clear();
  for (const auto& e : entries_)
    if (!e.cancelled && e.owner && e.due <= time + kTimeSlack) due.emplace_back(e.due, e.order);
  std::sort(due.begin(), due.end());
  for (size_t k = 0; k < due.size(); ++k) {
    uint64_t order = due[k].second;
    auto it = std::find_if(entries_.begin(), entries_.end(), [o = order](const Entry& e) { return e.order == o; });
    // A call made earlier in this walk may have cancelled this one.
    if (it == entries_.end() || it->cancelled) continue;
    Behaviour* owner = it->owner.get();
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    std::string method = it->method;
    // The entry is updated before the call, since the callee may grow entries_ and leave the
    // iterator dangling. A callee can also cancel its own repetition this way.
    if (it->repeatRate > 0) {
      // Steps from the old due time, so lateness doesn't accumulate. With due 1.0 and rate 0.5, a
      // run at 2.2 fires once and moves due to 1.5, which fires in the next run.
      it->due += it->repeatRate;
    } else {
      it->cancelled = true;
    }
    const MethodFn* fn = owner->GetType().FindMethod(method);
    if (!fn) {
      Log::Error("Trying to Invoke method: " + owner->GetType().name() + "." + method + " couldn't be called.");
      continue;
    }
    (*fn)(*owner, MethodArg{});
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.owner; });
  running_ = false;
}

}  // namespace engine
