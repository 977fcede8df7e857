#pragma once
// The bundled app's description, app.yaml: package id, version, scenes by build index, settings
// and the default device profile.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/app_settings.h"

namespace engine {

struct DeviceProfile {
  int width = 1920;
  int height = 1080;
  float dpi = 400;
  std::string orientation = "landscapeLeft";
  std::string model = "Desktop";
  std::string platform = "desktop";  // android | ios | desktop
};


struct AppConfig {
  std::filesystem::path contentDir;
  std::string id;
  std::string version;
  // The name a player knows the app by (what a phone shows under its icon and in the system's
  // dialogues); the app's id when app.yaml gives none, as a phone names an app without a label.
  std::string name;
  std::vector<std::filesystem::path> scenes;  // absolute; build index = position
  AppSettings settings;
  DeviceProfile device;
};

struct AppConfigResult {
  AppConfig config;
  std::vector<std::string> errors;  // "<file>:<line>:<column>: <where>: <what>"
  bool ok() const { return errors.empty(); }
};

// Reads DIR/app.yaml. Scene files must exist; server addresses must be http or https (a port
// is allowed); the scramble key is 0..255.
AppConfigResult LoadAppConfig(const std::filesystem::path& contentDir);

// Whether text is an http(s) address of a host with an optional port and path.
bool IsServerAddress(const std::string& text);

}  // namespace engine
