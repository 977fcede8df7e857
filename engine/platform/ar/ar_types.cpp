/*
 * Maps the tracker's enum values to their names, and text back to a trackable status. Parsing
 * compares against the names ArTrackableStatusName returns, so both directions share one spelling.
 */
#include "engine/platform/ar/ar_types.h"

#include <cctype>

namespace engine {

std::string_view ArInitStateName(ArInitState state) {
  switch (state) {
    case ArInitState::NotInitialized: return "NotInitialized";
    case ArInitState::Initializing: return "Initializing";
    case ArInitState::Initialized: return "Initialized";
    case ArInitState::Failed: return "Failed";
  }
  // Reached only by a value that is no member, such as one cast from a number.
  return "NotInitialized";
}

std::string_view ArTrackableStatusName(ArTrackableStatus status) {
  switch (status) {
    case ArTrackableStatus::NoPose: return "NoPose";
    case ArTrackableStatus::Limited: return "Limited";
    case ArTrackableStatus::Detected: return "Detected";
    case ArTrackableStatus::Tracked: return "Tracked";
    case ArTrackableStatus::ExtendedTracked: return "ExtendedTracked";
  }
  return "NoPose";
}

std::string_view ArFocusModeName(ArFocusMode mode) {
  switch (mode) {
    case ArFocusMode::Normal: return "Normal";
    case ArFocusMode::TriggerAuto: return "TriggerAuto";
    case ArFocusMode::ContinuousAuto: return "ContinuousAuto";
    case ArFocusMode::Infinity: return "Infinity";
    case ArFocusMode::Macro: return "Macro";
  }
  return "Normal";
}

// Leaves out untouched when nothing matches. A new status has to join this list as well as the
// switch in ArTrackableStatusName, or its name will not parse.
bool ParseArTrackableStatus(std::string_view text, ArTrackableStatus& out) {
  for (ArTrackableStatus s : {ArTrackableStatus::NoPose, ArTrackableStatus::Limited, ArTrackableStatus::Detected,
                              ArTrackableStatus::Tracked, ArTrackableStatus::ExtendedTracked}) {
    std::string_view name = ArTrackableStatusName(s);
    // Equal lengths keep text[i] in range below and rule out prefixes such as "track".
    if (name.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(text[i]));
    if (same) {
      out = s;
      return true;
    }
  }
  return false;
}

}  // namespace engine
