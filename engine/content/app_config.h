#pragma once
// The bundled app's description, app.yaml: package id, version, scenes by build index, settings
// and the default device profile.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/shell_template.h"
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
  // The shell the scenes come from when app.yaml lists none (its `shell:`, else the one shipped
  // with the program); empty when the content folder brings its own scenes.
  std::filesystem::path shell;
  // What the scenes' `${...}` stand for: app.yaml's title, name, start page, logo, colours,
  // need-a-cube texts and view buttons, each at the bundled app's value when not given.
  std::shared_ptr<const ShellParameters> parameters;
  AppSettings settings;
  DeviceProfile device;
};

struct AppConfigResult {
  AppConfig config;
  std::vector<std::string> errors;  // "<file>:<line>:<column>: <where>: <what>"
  bool ok() const { return errors.empty(); }
};

// Reads DIR/app.yaml. Scene files must exist; server addresses must be http or https (a port
// is allowed); the scramble key is 0..255. Without `scenes:` the scenes are the shell's (its
// shell.yaml lists them); the shell's parameters are checked for their kinds here.
AppConfigResult LoadAppConfig(const std::filesystem::path& contentDir);

// The shell shipped with the program: $CUBESTORY_SHELL when set, else the one the program was
// built with (the source tree's shell/; /shell in the web form, packed into the program).
std::filesystem::path DefaultShellFolder();

// Whether text is an http(s) address of a host with an optional port and path.
bool IsServerAddress(const std::string& text);

}  // namespace engine
