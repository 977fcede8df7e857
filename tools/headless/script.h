#pragma once
// A headless script: the device, clock, preferences, files, permissions and network at the start,
// and timed events (keys, taps, drags, gyroscope, tracking, plugin answers, pause, orientation,
// UI clicks, object placement). Unknown keys are errors, like bad content.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/screen.h"

namespace tools {

// What a script may ask for, checked when it is read: a larger file, a run longer than a
// simulated day, or a frame time outside these bounds is refused with its line and column.
inline constexpr size_t kMaxScriptBytes = size_t{1024} * 1024;
inline constexpr double kMaxScriptSeconds = 86400;
inline constexpr int kMaxScriptFrames = 86400 * 60;
inline constexpr float kMinScriptFrameTime = 1e-4f;
inline constexpr float kMaxScriptFrameTime = 1.0f;

struct ScriptDevice {
  int width = 1920;
  int height = 1080;
  float dpi = 400;
  std::string orientation = "landscapeLeft";
  std::string model = "Desktop";
  std::string platform = "desktop";
  engine::SafeAreaInsets safeArea;  // pixels lost at each edge, for the orientation above
};

struct ScriptStop {
  enum class Kind { Seconds, Frames, Page } kind = Kind::Seconds;
  double seconds = 60;
  int frames = 0;
  std::string page;
};

using PrefValue = std::variant<std::string, int, float>;

struct ScriptEvent {
  enum class Kind { Key, Tap, Drag, Gyro, Track, Pose, Plugin, Permission, Pause, Orientation, Click, Set, Choose };
  Kind kind = Kind::Key;
  double at = 0;
  int line = 0;
  std::string name;        // key name, target, plugin message, object path, orientation, side
  std::string text;        // plugin text, track status
  float duration = 0;      // key hold, drag time
  engine::Vector2 from, to;  // tap point (from), drag ends
  engine::Vector3 vector;    // gyro rate, position
  engine::Vector3 euler;     // rotation in degrees
  bool hasPosition = false;
  bool hasRotation = false;
  float jitter = 0;
  bool flag = false;       // pause
  std::map<std::string, std::string> permissions;
  std::string object;      // plugin answer: the receiving object, when not the one the calls named
};

struct Script {
  ScriptDevice device;
  std::optional<std::string> clock;
  float frameTime = 1.0f / 60.0f;
  ScriptStop stop;
  std::vector<std::pair<std::string, PrefValue>> prefs;
  std::vector<std::pair<std::string, std::string>> files;
  std::map<std::string, std::string> permissions;
  bool reachable = true;
  double latency = 0;  // simulated seconds between an HTTP request and its reply
  engine::PluginUserChoices plugin;  // how the simulated user answers the device plugin's screens
  std::vector<ScriptEvent> events;  // sorted by time, stable
};

struct ScriptResult {
  Script script;
  std::vector<std::string> errors;  // "<file>:<line>:<column>: <where>: <what>"
  bool ok() const { return errors.empty(); }
};

ScriptResult ParseScript(std::string_view text, const std::string& displayPath);
ScriptResult LoadScript(const std::string& path);

}  // namespace tools
