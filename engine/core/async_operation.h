#pragma once
// Something that completes over several frames (a resource request, an HTTP request). Routines
// wait on it with `co_await WaitFor(op)`; the engine polls isDone() once per frame.
#include <memory>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  // 0..1; 1 once done.
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

}  // namespace engine
