#pragma once
// Notifications: an ordered list of (target, method) subscribers.
//   Callback<> onReady;                 onReady.Add(this, &Menu::Show);   onReady.Raise();
//   Callback<bool> onSwap;              onSwap.Add(this, &Reticle::OnSwap);
// Add appends; Remove drops the last equal entry; Raise calls a snapshot taken when raising
// starts, so a subscriber removed during a raise is still called this time. Subscribers that are
// destroyed scene objects or components are skipped. A notification without subscribers is not
// raised: callers test HasSubscribers() where that matters.
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Callback {
 public:
  template <class T>
  void Add(T* target, void (T::*method)(Args...)) {
    entries_.push_back(MakeEntry(target, method));
  }
  // A free-standing listener; `owner` identifies it for Remove(owner).
  void Add(const void* owner, std::function<void(Args...)> fn) {
    Entry e;
    e.target = owner;
    e.fn = std::move(fn);
    entries_.push_back(std::move(e));
  }
  template <class T>
  void Remove(T* target, void (T::*method)(Args...)) {
    Entry probe = MakeEntry(target, method);
    for (size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].target == probe.target && entries_[i].method == probe.method && entries_[i].hasMethod) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Remove(const void* owner) {
    for (size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].target == owner && !entries_[i].hasMethod) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  bool HasSubscribers() const { return !entries_.empty(); }
  size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (e.isObject && !ObjectTable::Lookup(e.objectId)) continue;
      e.fn(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    const void* target = nullptr;
    ObjectId objectId;
    bool isObject = false;
    bool hasMethod = false;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::function<void(Args...)> fn;
  };

  template <class T>
  static Entry MakeEntry(T* target, void (T::*method)(Args...)) {
    static_assert(sizeof(method) <= 2 * sizeof(void*), "unexpected member function pointer size");
    Entry e;
    e.target = target;
    e.hasMethod = true;
    std::memcpy(e.method.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, T>) {
      e.isObject = true;
      e.objectId = static_cast<const Object*>(target)->id();
    }
    e.fn = [target, method](Args... a) { (target->*method)(a...); };
    return e;
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
