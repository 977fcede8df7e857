#pragma once
// Routines: C++20 coroutines owned by a behaviour and stepped by the world's frame loop.
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartRoutine(Blink());
// A routine runs until its first wait inside StartRoutine. It ends with its behaviour and when
// the behaviour's object is deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/async_operation.h"

namespace engine {

struct RoutineHandle {
  uint32_t id = 0;
  constexpr bool valid() const { return id != 0; }
  constexpr bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Until, EndOfFrame, FixedStep, Operation, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  int frame = 0;         // frame in which the wait began; no wait ends in that same frame step
  double until = 0;      // resume time of a Seconds wait
  std::function<bool()> condition;
  std::shared_ptr<const AsyncOperation> operation;
  uint32_t routine = 0;  // awaited routine id
};

class Routine {
 public:
  struct promise_type {
    // User-declared so that C++20 parenthesised aggregate initialisation never feeds the
    // coroutine's arguments into these fields.
    promise_type() {}
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
    WaitState wait;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const;
};
struct WaitForSeconds : detail::WaitBase {
  float seconds = 0;
  explicit WaitForSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
struct WaitUntil : detail::WaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::Handle h);
};
struct WaitWhile : detail::WaitBase {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::Handle h);
};
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const;
};
struct WaitForFixedUpdate : detail::WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Waits until an asynchronous operation is done (polled once per frame).
struct WaitFor : detail::WaitBase {
  std::shared_ptr<const AsyncOperation> operation;
  explicit WaitFor(std::shared_ptr<const AsyncOperation> op) : operation(std::move(op)) {}
  void await_suspend(Routine::Handle h);
};
// Waits until another routine has ended: co_await WaitForRoutine{StartRoutine(Load())}.
struct WaitForRoutine : detail::WaitBase {
  RoutineHandle routine;
  explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const;
};

}  // namespace engine
