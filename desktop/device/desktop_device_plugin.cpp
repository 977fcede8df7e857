/*
 * Turns method names and loosely typed arguments into permission lookups, queued screens,
 * recording requests and reply messages. A call that needs the user builds a PluginScreen whose
 * callback keeps a copy of the reply object's name. Open queues that screen and pauses the world;
 * Choose takes the front one off the queue and runs its callback, which usually ends in Answer.
 * Replies collect in messages_ until OnPlatformEvents hands them to the current world. The
 * callbacks capture this, so they must not outlive the plugin.
 */
#include "desktop/device/desktop_device_plugin.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

extern char** environ;

namespace desktop {

namespace {

// Null covers both a missing argument and one of another type, so callers need a single test. The
// pointer aims into args; a callback that runs later must hold a copy of the string.
const std::string* StringArg(const engine::PluginArgs& args, size_t index) {
  return index < args.size() ? std::get_if<std::string>(&args[index]) : nullptr;
}
bool BoolArg(const engine::PluginArgs& args, size_t index, bool fallback) {
  const bool* b = index < args.size() ? std::get_if<bool>(&args[index]) : nullptr;
  return b ? *b : fallback;
}
int IntArg(const engine::PluginArgs& args, size_t index, int fallback) {
  const int* i = index < args.size() ? std::get_if<int>(&args[index]) : nullptr;
  return i ? *i : fallback;
}

}  // namespace

bool OpenWithDesktop(const std::string& program, const std::string& path) {
  // The path is one argv entry, so spaces in it need no quoting. The list must end in null.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself rather than -1, so anything but zero is a
  // failure.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The opener hands the file on and ends; reap it without waiting for the viewer.
  waitpid(pid, nullptr, WNOHANG);
  // True means that the program was started, not that it managed to open the path: its exit status
  // is not looked at.
  return true;
}

DesktopDevicePlugin::DesktopDevicePlugin(std::string dataFolder, Recorder recorder, Opener opener)
    : permissions_(std::move(dataFolder)), recorder_(std::move(recorder)), opener_(std::move(opener)) {
  if (!opener_)
    opener_ = [](const std::string& path) {
      if (!OpenWithDesktop("xdg-open", path)) engine::Log::Warning("Device plugin: cannot open " + path);
    };
}

bool DesktopDevicePlugin::HasClass(const std::string&) const { return true; }

void DesktopDevicePlugin::Answer(const std::string& object, const std::string& method, const std::string& text) {
  messages_.SendMessage(object, method, text);
}

void DesktopDevicePlugin::Open(PluginScreen screen) {
  // Only the first screen pauses; later ones find the flag set and just queue up. With no current
  // world the flag stays false, so the next Open tries again.
  if (!pausedByScreens_) {
    if (engine::World* world = engine::World::Current()) {
      world->SetPaused(true);
      pausedByScreens_ = true;
    }
  }
  screens_.push_back(std::move(screen));
}

void DesktopDevicePlugin::Choose(int button) {
  if (screens_.empty()) return;
  // Taken out first: the answer may open another screen.
  PluginScreen screen = std::move(screens_.front());
  screens_.pop_front();
  // The world resumes once the last screen is gone, and before the callback runs. If the callback
  // opens another screen, Open sees the flag cleared and pauses again.
  if (screens_.empty() && pausedByScreens_) {
    if (engine::World* world = engine::World::Current()) world->SetPaused(false);
    pausedByScreens_ = false;
  }
  if (screen.chosen) screen.chosen(button);
}

void DesktopDevicePlugin::CallStatic(const std::string&, const std::string& method, const engine::PluginArgs& args) {
  if (method == "requestPermission") {
    const std::string* name = StringArg(args, 0);
    const std::string* object = StringArg(args, 1);
    if (!name || !object) return;
    std::string shortName = PermissionStore::ShortName(*name), reply = *object;
    // Only a granted permission skips the prompt; one denied earlier is asked for again.
    if (permissions_.Get(shortName) == PermissionAnswer::Granted) {
      Answer(reply, "OnPermit", "");
      return;
    }
    Open({"Permission", "Allow " + appName() + " to use " + shortName + "?", {"Deny", "Allow"}, false, 1,
          [this, shortName, reply](int button) {
            bool allowed = button == 1;
            permissions_.Set(shortName, allowed ? PermissionAnswer::Granted : PermissionAnswer::Denied);
            Answer(reply, allowed ? "OnPermit" : "NotPermit", "");
          }});
  } else if (method == "goToSettings") {
    // The settings page is the file the answers live in: it opens with the desktop's opener.
    if (permissions_.EnsureFile()) opener_(permissions_.path().string());
  } else if (method == "ShowDialogAndReDirectToSettings") {
    const std::string* name = StringArg(args, 0);
    const std::string* object = StringArg(args, 1);
    if (!name || !object) return;
    std::string shortName = PermissionStore::ShortName(*name), reply = *object, full = *name;
    Open({"Permission needed", appName() + " needs " + shortName + ". Change it in the settings?", {"Cancel", "Settings"},
          false, 1, [this, reply, full](int button) {
            // Choosing Settings sends no message to the object; only the other button answers,
            // with the name exactly as the caller gave it.
            if (button == 1) CallStatic("", "goToSettings", {});
            else Answer(reply, "OnDeniedPermissionByUser", full);
          }});
  } else if (method == "BuildAndroidNativeDialogue") {
    const std::string* object = StringArg(args, 0);
    if (!object) return;
    PluginScreen screen;
    screen.title = StringArg(args, 1) ? *StringArg(args, 1) : "";
    screen.message = StringArg(args, 2) ? *StringArg(args, 2) : "";
    screen.cancelable = BoolArg(args, 3, false);
    // Laid out as a phone does: neutral on the left, then negative, positive on the right.
    static const char* kKinds[3] = {"neutral", "negative", "positive"};
    // The arguments hold positive, negative, neutral at 4, 5, 6, so they are read backwards to go
    // left to right. With "Yes" at 4, "No" at 5 and an empty 6, the buttons are No, Yes and the
    // kinds negative, positive.
    const size_t labelIndex[3] = {6, 5, 4};
    std::vector<std::string> kinds;
    for (int i = 0; i < 3; ++i) {
      const std::string* label = StringArg(args, labelIndex[i]);
      // A skipped label must skip its kind too, since the callback uses the button's index to look
      // up kinds.
      if (!label || label->empty()) continue;
      screen.buttons.push_back(*label);
      kinds.push_back(kKinds[i]);
    }
    // Without this a dialogue with no labels would have nothing to press.
    if (screen.buttons.empty()) {
      screen.buttons.push_back("OK");
      kinds.push_back("positive");
    }
    screen.focused = static_cast<int>(screen.buttons.size()) - 1;
    std::string reply = *object;
    screen.chosen = [this, reply, kinds](int button) {
      // A cancel arrives as -1, fails the range test and so sends nothing.
      if (button >= 0 && button < static_cast<int>(kinds.size())) Answer(reply, "OnDdialogueButtonClicked", kinds[button]);
    };
    Open(std::move(screen));
  } else if (method == "StartRecordingFromZarn") {
    const std::string* object = StringArg(args, 3);
    const std::string* answer = StringArg(args, 4);
    if (!object || !answer) return;
    bool deviceResolution = BoolArg(args, 0, false);
    int resolution = IntArg(args, 1, 720), frameRate = IntArg(args, 2, 30);
    std::string reply = *object, replyMethod = *answer;
    Open({"Screen recording", "Record the window and its sound?", {"Cancel", "Record"}, false, 1,
          [=, this](int button) {
            // The order matters: start is called only after consent and only if it is set. Cancel,
            // an empty function and a failed start all answer "0".
            bool started = button == 1 && recorder_.start && recorder_.start(deviceResolution, resolution, frameRate);
            Answer(reply, replyMethod, started ? "1" : "0");
          }});
  } else if (method == "StopRecordingFromZarn") {
    if (recorder_.stop) recorder_.stop();
  } else {
    engine::Log::Warning("Device plugin: no method '" + method + "'");
  }
}

bool DesktopDevicePlugin::CallStaticBool(const std::string&, const std::string& method, const engine::PluginArgs& args) {
  const std::string* name = StringArg(args, 0);
  // A permission never answered, or a missing name, gives false here and for wasDeniedOnce as
  // well.
  if (method == "hasPermission") return name && permissions_.Get(*name) == PermissionAnswer::Granted;
  if (method == "wasDeniedOnce") return name && permissions_.Get(*name) == PermissionAnswer::Denied;
  engine::Log::Warning("Device plugin: no method '" + method + "'");
  return false;
}

void DesktopDevicePlugin::OnPlatformEvents(float) {
  // Without a current world the replies stay queued.
  if (engine::World* world = engine::World::Current()) messages_.DeliverDue(*world);
}

}  // namespace desktop
