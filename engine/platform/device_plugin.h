#pragma once
// The channel to the device-side plugin: static methods of plugin classes called by class and
// method name with string, bool and int arguments, with no result or a bool result. Answers come
// back later as text messages to a method of a scene object found by name (ObjectMessageQueue in
// device_plugin_messages.h).
//
// A platform service: a Platform ticks it at frame step 2, where answers become visible.
// Threading: main thread only, like every engine service.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/platform_service.h"

namespace engine {

using PluginArg = std::variant<std::string, bool, int>;
using PluginArgs = std::vector<PluginArg>;

class DevicePlugin : public PlatformService {
 public:
  // Whether the plugin has a class by this name (the bridge makes its class handles from this).
  virtual bool HasClass(const std::string& className) const = 0;
  virtual void CallStatic(const std::string& className, const std::string& method, const PluginArgs& args) = 0;
  // False also when the class or method does not exist.
  virtual bool CallStaticBool(const std::string& className, const std::string& method, const PluginArgs& args) = 0;

  // The app's name as the plugin's own screens say it ("Allow <name> to use CAMERA?"), as a
  // phone's system dialogues name the app: the runner sets it from app.yaml.
  void SetAppName(std::string name) { appName_ = std::move(name); }
  const std::string& appName() const { return appName_; }

 private:
  std::string appName_ = "cubestory";
};

// Text forms for log lines and transcripts: strings in double quotes (quotes, backslashes and
// control characters escaped), bools "True"/"False", ints in decimal.
std::string PluginArgText(const PluginArg& arg);
// `Class.method("a", True, 3)`
std::string PluginCallText(const std::string& className, const std::string& method, const PluginArgs& args);

}  // namespace engine
