#pragma once
// Plain values of the AR image-target tracker.
#include <string>
#include <string_view>

namespace engine {

enum class ArInitState { NotInitialized, Initializing, Initialized, Failed };

// The values are the tracker's own; app code compares them as numbers (2..4 count as tracked).
enum class ArTrackableStatus { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };

enum class ArFocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };

// "NotInitialized", "NoPose", "ContinuousAuto", ... (the member names).
std::string_view ArInitStateName(ArInitState state);
std::string_view ArTrackableStatusName(ArTrackableStatus status);
std::string_view ArFocusModeName(ArFocusMode mode);
// Script words: "noPose", "limited", "detected", "tracked", "extendedTracked" (the member names
// also pass, in any letter case). False for anything else.
bool ParseArTrackableStatus(std::string_view text, ArTrackableStatus& out);

// The outcome of a tracker operation that can fail for a reason worth telling.
struct ArResult {
  bool ok = false;
  std::string error;  // empty when ok
  explicit operator bool() const { return ok; }
  static ArResult Ok() { return ArResult{true, {}}; }
  static ArResult Fail(std::string why) { return ArResult{false, std::move(why)}; }
};

}  // namespace engine
