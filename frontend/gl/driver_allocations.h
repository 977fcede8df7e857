#pragma once
// The GL driver keeps a few allocations of its own for the life of the process and frees them
// nowhere; under the leak checker they would fail every test that opens a window. Work done in a
// DriverAllocations scope (context creation, shader compilation) is not counted as leaking. Our
// own code's leaks outside such scopes are still found.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace frontend {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  DriverAllocations() {}  // user-provided, so a scope object is not an "unused variable"
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace frontend
