#pragma once
// One headless run of the bundled app (content/) through the real runner, as `cubestory play
// --headless` runs it, and the scripted answers and paths its runs share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/page.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/platform.h"
#include "tests/integration/headless_play.h"

namespace bundled_app {

inline const std::filesystem::path kContent = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content";

// A phone held sideways; the data servers are out of reach, so update checks end at once.
inline const char* const kPhone =
    "device: {width: 1920, height: 1080, dpi: 400, orientation: landscapeLeft, model: \"Pixel 7\", "
    "platform: android}\n"
    "network: {reachable: false}\n";

// The buttons a player presses on the way to the story.
inline const char* const kCubePageDone = "IntroCanvas/Page_FlennCubeRequired/Done";
inline const char* const kHeadsetButton = "IntroCanvas/TitleScreen/Buttons/HeadsetButton";
inline const char* const kFullscreenButton = "IntroCanvas/TitleScreen/Buttons/FullscreenButton";
inline const char* const k2DButton = "IntroCanvas/TitleScreen/Buttons/Play2DButton";
inline const char* const kCameraPageDone = "IntroCanvas/Page_CameraAccess/Done";
inline const char* const kCameraDisabledDone = "IntroCanvas/Page_CameraDisabled/Done";
inline const char* const kPhotoPageDone = "IntroCanvas/Page_PhotoAccess/Done";
inline const char* const kPhotoPageSkip = "IntroCanvas/Page_PhotoAccess/Skip";

// The cube held 3.5 units (a quarter metre) in front of the camera, where a page on it (a tenth
// of its own ten units) fills about half the view, a little tilted and turned as a hand holds it
// (a page square to the camera does not open), as the desktop's simulated cube is.
inline std::string CubeFound(double at) {
  std::ostringstream e;
  e << "  - {at: " << at << ", pose: {target: FlennCube, position: [0, 0, 3.5], rotation: [2, 3, 0]}}\n"
    << "  - {at: " << at << ", track: {target: FlennCube, status: tracked}}\n";
  return e.str();
}

// The cube found, and a tenth of a second later the story on it trembling as a held cube does:
// a page whose cube never moves takes it as lost. The story's root is held back until the intro's
// end, so this comes after the title.
inline std::string CubeInView(double at) {
  std::ostringstream e;
  e << CubeFound(at) << "  - {at: " << at + 0.1 << ", set: {object: CubeRoot, position: [0, 0, -31.5], jitter: 0.0001}}\n";
  return e.str();
}

// The names of the story pages alive now, active or not (preloaded neighbours are inactive).
inline std::multiset<std::string> LivePages(engine::World& world) {
  std::multiset<std::string> names;
  world.ForEachObject([&names](engine::GameObject& go) {
    if (go.GetComponent<Page>()) names.insert(go.name());
  });
  return names;
}

using headless_play::Played;

// `observe` sees the world after the load and after every frame.
inline Played Play(const std::filesystem::path& data, const std::string& script,
                   const std::function<void(engine::World&)>& observe = {}) {
  return headless_play::Play(kContent, data, script, observe);
}

// Warnings and errors, less the two the start-up writes on every run: the headset store's
// announcement of its server path and the intro's note that the permission pages are done.
inline std::vector<std::string> Problems(const std::vector<tools::LoggedLine>& log) {
  return headless_play::ProblemsBut(log, {"Set To Run mode", "Process Should Done"});
}

// The first frame of a log line, or -1.
inline int FrameOf(const std::vector<tools::LoggedLine>& log, const std::string& text) {
  for (const auto& l : log)
    if (l.text == text) return l.frame;
  return -1;
}

// The device plugin's calls of `method` for `permission` (empty: any) so far.
inline int PluginCalls(const std::string& method, const std::string& permission = "") {
  engine::Platform* platform = engine::Platform::Current();
  engine::HeadlessDevicePlugin* plugin = platform ? platform->headlessDevicePlugin() : nullptr;
  if (!plugin) return 0;
  int n = 0;
  for (const engine::PluginCall& call : plugin->calls()) {
    if (call.method != method) continue;
    const std::string* first = call.args.empty() ? nullptr : std::get_if<std::string>(&call.args[0]);
    if (permission.empty() || (first && *first == "android.permission." + permission)) ++n;
  }
  return n;
}

// Whether a log line holds `part`.
inline bool Logged(const std::vector<tools::LoggedLine>& log, const std::string& part) {
  for (const auto& l : log)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

inline bool Shown(engine::World& world, const char* path) {
  engine::GameObject* go = world.Find(path);
  return go && go->activeInHierarchy();
}

// Whether one of the intro's screens is up: the splash, the need-a-cube page, the title or a
// permission page.
inline bool IntroScreenUp(engine::World& world) {
  for (const char* path : {"IntroCanvas/SplashPanel", "IntroCanvas/Page_FlennCubeRequired", "IntroCanvas/TitleScreen",
                           "IntroCanvas/Page_CameraAccess", "IntroCanvas/Page_CameraDisabled",
                           "IntroCanvas/Page_PhotoAccess"})
    if (Shown(world, path)) return true;
  return false;
}

// The objects whose sound is playing now, less the splash's logo sound.
inline std::vector<std::string> SoundsBesidesTheLogo(engine::World& world) {
  std::vector<std::string> out;
  world.ForEachObject([&out](engine::GameObject& go) {
    if (go.name() == "SplashScreen") return;
    for (engine::AudioSource* source : go.GetComponents<engine::AudioSource>())
      if (source->isPlaying()) out.push_back(go.name() + (source->clip ? " " + source->clip->name() : ""));
  });
  return out;
}

// The time of the transcript's first line that starts with `what` (after its time stamp), or -1.
inline double FirstLineAt(const std::string& transcript, const std::string& what) {
  std::istringstream lines(transcript);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t stamp = line.find("s  ");
    if (stamp != std::string::npos && line.compare(stamp + 3, what.size(), what) == 0)
      return std::stod(line.substr(0, stamp));
  }
  return -1;
}

// Whether the story (its first page, its music) began only once the intro was over.
inline bool StoryStartsAfterTheIntro(const std::string& transcript) {
  const double done = FirstLineAt(transcript, "warning: Process Should Done");
  const double page = FirstLineAt(transcript, "page "), music = FirstLineAt(transcript, "music: ");
  return done >= 0 && page >= done && music >= done;
}

}  // namespace bundled_app
