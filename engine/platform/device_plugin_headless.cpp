/*
 * Stands in for the device's plugin: it records calls, shows pretend screens and answers them from
 * scripted choices. CallStatic may open a screen, which carries its outcome until CloseDueScreens
 * applies the permission changes and sends the answer in a later frame. CallStaticBool answers at
 * once through rules, and the default ones read the permissions that those screens change. Queued
 * messages and open screens take effect through OnPlatformEvents, and both need a current world.
 */
#include "engine/platform/device_plugin_headless.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr std::string_view kPermissionPrefix = "android.permission.";

// Permissions are kept under the short name, so "android.permission.CAMERA" and "CAMERA" mean the
// same entry. The result is a view into the argument, so copy it to keep it.
std::string_view ShortPermissionName(std::string_view permission) {
  if (permission.starts_with(kPermissionPrefix)) permission.remove_prefix(kPermissionPrefix.size());
  return permission;
}

const std::string* FirstStringArg(const PluginArgs& args) {
  return args.empty() ? nullptr : std::get_if<std::string>(&args.front());
}

const std::string* StringArg(const PluginArgs& args, size_t index) {
  return index < args.size() ? std::get_if<std::string>(&args[index]) : nullptr;
}

// What the user changed on the settings page: "CAMERA granted, RECORD_AUDIO denied".
std::string SettingsChanges(const std::map<std::string, PermissionState, std::less<>>& settings) {
  std::string out;
  for (const auto& [name, state] : settings)
    out += (out.empty() ? "" : ", ") + name + " " + std::string(PermissionStateName(state));
  return out.empty() ? "nothing changed" : out;
}

}  // namespace

std::optional<PermissionState> ParsePermissionState(std::string_view text) {
  if (text == "granted") return PermissionState::Granted;
  if (text == "denied") return PermissionState::Denied;
  if (text == "notAsked") return PermissionState::NotAsked;
  return std::nullopt;
}

std::string_view PermissionStateName(PermissionState state) {
  switch (state) {
    case PermissionState::Granted: return "granted";
    case PermissionState::Denied: return "denied";
    case PermissionState::NotAsked: break;
  }
  return "notAsked";
}

// The empty class name makes these the defaults for classes without a rule of their own. A
// permission not yet asked for gives false from both, as does a missing or non-string argument.
HeadlessDevicePlugin::HeadlessDevicePlugin() {
  SetBoolRule("", "hasPermission", [this](const PluginArgs& args) {
    const std::string* name = FirstStringArg(args);
    return name && permission(*name) == PermissionState::Granted;
  });
  SetBoolRule("", "wasDeniedOnce", [this](const PluginArgs& args) {
    const std::string* name = FirstStringArg(args);
    return name && permission(*name) == PermissionState::Denied;
  });
}

bool HeadlessDevicePlugin::HasClass(const std::string& className) const {
  return !missingClasses_.contains(className);
}

// Runs before the class check, so calls to missing classes are kept too. It also learns whom to
// answer: with no address set, the last string argument that names an object in the world wins.
// For ("CAMERA", "Host"), with an object Host and none called CAMERA, that is "Host".
void HeadlessDevicePlugin::Record(const std::string& className, const std::string& method,
                                   const PluginArgs& args, bool boolCall) {
  World* world = World::Current();
  if (replyAddress_.empty() && world) {
    for (const PluginArg& arg : args)
      if (const std::string* s = std::get_if<std::string>(&arg); s && !s->empty() && world->Find(*s))
        learnedAddress_ = *s;
  }
  calls_.push_back(PluginCall{className, method, args, boolCall, false, world ? world->frameCount() : 0});
  if (!HasClass(className))
    Log::Warning("Device plugin: no class '" + className + "' for " + PluginCallText(className, method, args));
}

void HeadlessDevicePlugin::CallStatic(const std::string& className, const std::string& method,
                                      const PluginArgs& args) {
  Record(className, method, args, false);
  if (HasClass(className)) OpenScreen(method, args);
}

// A branch fills in the outcome and falls through to Open; an early return opens nothing. Where a
// choice is unset, the screen is still noted as shown but stays unanswered, with no message,
// change or pause.
void HeadlessDevicePlugin::OpenScreen(const std::string& method, const PluginArgs& args) {
  World* world = World::Current();
  Screen screen;
  screen.openedInFrame = world ? world->frameCount() : 0;
  if (method == "requestPermission") {
    const std::string* name = StringArg(args, 0);
    const std::string* object = StringArg(args, 1);
    if (!name || !object) return;
    // The system asks nothing for a permission the app holds already.
    if (permission(*name) == PermissionState::Granted) {
      messages_.SendMessage(*object, "OnPermit", "");
      return;
    }
    auto choice = choices_.request.find(ShortPermissionName(*name));
    std::optional<PermissionState> state =
        choice != choices_.request.end() ? std::optional(choice->second) : choices_.requestForAll;
    NoteShown(method, args, !state ? "" : *state == PermissionState::Granted ? "Allow" : "Deny");
    if (!state) return;
    // Held with the screen until it closes, so permission() gives the old state while the screen
    // is open.
    screen.changes.emplace_back(std::string(ShortPermissionName(*name)), *state);
    screen.object = *object;
    screen.method = *state == PermissionState::Granted ? "OnPermit" : "NotPermit";
  } else if (method == "goToSettings") {
    // Copied now, so later edits to the choices do not alter this screen. No method is set, so the
    // app gets no message and has to ask for the new state itself.
    screen.changes.assign(choices_.settings.begin(), choices_.settings.end());
    NoteShown(method, args, SettingsChanges(choices_.settings));
  } else if (method == "ShowDialogAndReDirectToSettings") {
    const std::string* name = StringArg(args, 0);
    const std::string* object = StringArg(args, 1);
    if (!name || !object) return;
    NoteShown(method, args, !choices_.acceptSettingsDialog ? "" : *choices_.acceptSettingsDialog ? "Settings" : "Cancel");
    if (!choices_.acceptSettingsDialog) return;
    // Accepting acts as the settings page, with changes and no message; declining sends a message
    // and changes nothing.
    if (*choices_.acceptSettingsDialog) {
      screen.changes.assign(choices_.settings.begin(), choices_.settings.end());
    } else {
      screen.object = *object;
      screen.method = "OnDeniedPermissionByUser";
      screen.text = *name;
    }
  } else if (method == "BuildAndroidNativeDialogue") {
    const std::string* object = StringArg(args, 0);
    if (!object) return;
    NoteShown(method, args, choices_.dialogueButton);
    if (choices_.dialogueButton.empty()) return;
    screen.object = *object;
    screen.method = "OnDdialogueButtonClicked";
    // The app receives the kind, such as "positive", whereas NoteShown records the button's label.
    screen.text = choices_.dialogueButton;
  } else if (method == "StartRecordingFromZarn") {
    const std::string* object = StringArg(args, 3);
    const std::string* answer = StringArg(args, 4);
    if (!object || !answer) return;
    NoteShown(method, args, !choices_.acceptRecording ? "" : *choices_.acceptRecording ? "Record" : "Cancel");
    if (!choices_.acceptRecording) return;
    screen.startsRecording = *choices_.acceptRecording;
    screen.object = *object;
    screen.method = *answer;
    screen.text = *choices_.acceptRecording ? "1" : "0";
  } else {
    if (method == "StopRecordingFromZarn") recording_ = false;
    return;
  }
  Open(std::move(screen));
}

void HeadlessDevicePlugin::NoteShown(const std::string& method, const PluginArgs& args, const std::string& answer) {
  PluginScreenShown shown;
  const std::string* first = StringArg(args, 0);
  const std::string permission(ShortPermissionName(first ? *first : std::string()));
  // The texts and buttons of the desktop's own screens, so both forms read alike.
  if (method == "requestPermission") {
    shown = {"Permission", "Allow " + appName() + " to use " + permission + "?", {"Deny", "Allow"}, answer};
  } else if (method == "goToSettings") {
    shown = {"Settings", "The app's permissions", {}, answer};
  } else if (method == "ShowDialogAndReDirectToSettings") {
    shown = {"Permission needed", appName() + " needs " + permission + ". Change it in the settings?", {"Cancel", "Settings"},
             answer};
  } else if (method == "BuildAndroidNativeDialogue") {
    const std::string* title = StringArg(args, 1);
    const std::string* message = StringArg(args, 2);
    shown.title = title ? *title : "";
    shown.message = message ? *message : "";
    // Laid out as a phone does: neutral on the left, then negative, positive on the right.
    const char* const kinds[3] = {"neutral", "negative", "positive"};
    // Argument positions matching kinds. With "Yes" at 4, "No" at 5 and an empty text at 6, the
    // buttons are No, Yes, and the answer "positive" is recorded as "Yes".
    const size_t labels[3] = {6, 5, 4};
    for (int i = 0; i < 3; ++i) {
      const std::string* label = StringArg(args, labels[i]);
      if (!label || label->empty()) continue;
      shown.buttons.push_back(*label);
      if (answer == kinds[i]) shown.answer = *label;
    }
    if (shown.buttons.empty()) {
      shown.buttons.push_back("OK");
      if (!answer.empty()) shown.answer = "OK";
    }
  } else {
    shown = {"Screen recording", "Record the screen and its sound?", {"Cancel", "Record"}, answer};
  }
  shown_.push_back(std::move(shown));
}

// NoteShown must have run first: the screen is tied to the newest record, by an index that stays
// right when shown_ grows.
void HeadlessDevicePlugin::Open(Screen screen) {
  screen.shown = shown_.empty() ? 0 : shown_.size() - 1;
  // One pause covers all open screens, and the flag marks it as theirs to lift. With zero seconds
  // the world keeps running.
  if (choices_.screenSeconds > 0 && !pausedByScreens_) {
    if (World* world = World::Current()) {
      world->SetPaused(true);
      pausedByScreens_ = true;
    }
  }
  screens_.push_back(std::move(screen));
}

void HeadlessDevicePlugin::CloseDueScreens(float deltaTime) {
  World* world = World::Current();
  if (!world || screens_.empty()) return;
  const int frame = world->frameCount();
  // Taken out first: an answer's handler may call the plugin and open another screen.
  std::vector<Screen> due;
  for (auto it = screens_.begin(); it != screens_.end();) {
    // The opening frame does not count. With 0 seconds, a screen opened in frame 10 closes at the
    // first tick of a later frame; with 0.5 seconds and steps of 0.1 it takes five such ticks.
    if (it->openedInFrame < frame) it->elapsed += deltaTime;
    // The small margin keeps float steps that add up to just short of the time from costing one
    // more frame.
    if (it->openedInFrame < frame && it->elapsed + 1e-6f >= choices_.screenSeconds) {
      due.push_back(std::move(*it));
      it = screens_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // Lifted before the answers go out, so a handler that opens a new screen can pause the world
  // again.
  if (screens_.empty() && pausedByScreens_) {
    world->SetPaused(false);
    pausedByScreens_ = false;
  }
  for (Screen& screen : due) {
    if (screen.shown < shown_.size()) shown_[screen.shown].open = false;
    // State first, message last: an OnPermit handler that calls hasPermission has to find the
    // permission granted already.
    for (const auto& [name, state] : screen.changes) SetPermission(name, state);
    if (screen.startsRecording) recording_ = true;
    if (!screen.method.empty()) DeliverObjectMessage(*world, screen.object, screen.method, screen.text);
  }
}

bool HeadlessDevicePlugin::CallStaticBool(const std::string& className, const std::string& method,
                                          const PluginArgs& args) {
  // The index, not a reference: a rule may call the plugin again and grow the record.
  Record(className, method, args, true);
  const size_t index = calls_.size() - 1;
  if (!HasClass(className)) return false;
  // A rule for this class goes before the one with an empty class name. No rule means false, and
  // so does an empty function, which also blocks the fallback.
  auto rule = rules_.find({className, method});
  if (rule == rules_.end()) rule = rules_.find({std::string(), method});
  const bool answer = rule != rules_.end() && rule->second && rule->second(args);
  calls_[index].answer = answer;
  return answer;
}

void HeadlessDevicePlugin::OnPlatformEvents(float deltaTime) {
  // Comes before the screens, so a message queued by an answer's handler waits for a later tick.
  if (World* world = World::Current()) messages_.DeliverDue(*world);
  CloseDueScreens(deltaTime);
}

void HeadlessDevicePlugin::SetPermission(std::string_view permission, PermissionState state) {
  permissions_[std::string(ShortPermissionName(permission))] = state;
}

// The text must match exactly: "Granted" with a capital is refused and the old state stays.
bool HeadlessDevicePlugin::SetPermission(std::string_view permission, std::string_view state) {
  std::optional<PermissionState> parsed = ParsePermissionState(state);
  if (!parsed) {
    Log::Error("Permission " + std::string(permission) + ": unknown state '" + std::string(state) +
               "' (use granted, denied or notAsked)");
    return false;
  }
  SetPermission(permission, *parsed);
  return true;
}

PermissionState HeadlessDevicePlugin::permission(std::string_view permission) const {
  auto it = permissions_.find(ShortPermissionName(permission));
  return it == permissions_.end() ? PermissionState::NotAsked : it->second;
}

void HeadlessDevicePlugin::SetClassAvailable(const std::string& className, bool available) {
  if (available) missingClasses_.erase(className);
  else missingClasses_.insert(className);
}

// Setting the same pair again replaces the rule, including the defaults made in the constructor.
void HeadlessDevicePlugin::SetBoolRule(const std::string& className, const std::string& method, BoolRule rule) {
  rules_[{className, method}] = std::move(rule);
}

// Without an address the answer is lost, not kept for later, so a call naming an object must come
// first unless an address was set.
bool HeadlessDevicePlugin::QueueAnswer(std::string method, std::string text) {
  const std::string& address = replyAddress();
  if (address.empty()) {
    Log::Warning("Device plugin answer " + method + " dropped: no call has named an object to answer to yet");
    return false;
  }
  messages_.SendMessage(address, std::move(method), std::move(text));
  return true;
}

}  // namespace engine
