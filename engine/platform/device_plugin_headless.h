#pragma once
// The scripted device plugin of headless runs. It records every call, answers bool calls by
// rules, and sends answer messages that a script queues.
//
// Bool answers, looked up in this order: a rule set for (class, method); a rule set for the
// method on any class (className ""); false. Two rules are there from the start, on any class,
// and read the permission states of the script:
//   "hasPermission"(permission, ...)  -> the permission's state is Granted
//   "wasDeniedOnce"(permission, ...)  -> the permission's state is Denied
// Permissions are named either in full ("android.permission.CAMERA") or short ("CAMERA"): the
// prefix "android.permission." is dropped before lookup, so both name the same state. A
// permission the script never set is NotAsked (neither granted nor denied).
//
// Classes: every class exists unless SetClassAvailable(name, false). A call on a missing class
// is recorded, logs a warning and answers false.
//
// Answers: QueueAnswer(method, text) sends a message to the reply address: the object name set by
// SetReplyAddress, or else the last string argument of a recorded call that named an active
// scene object when the call was made (the plugin protocol hands the answering object's name as an
// argument). Delivery follows ObjectMessageQueue: a later frame, at this service's tick (frame
// step 2), in World::Current().
//
// Screens: the app's plugin puts system screens in front of the app (the permission dialog, the
// settings page, its own dialogues, the screen-capture consent). With SetUserChoices the plugin
// plays the user at them: a call that opens a screen the choices answer keeps it open for
// `screenSeconds` of frame time (the app is paused meanwhile when that is above 0), then, at the
// tick of a later frame, applies what the user did and sends the answer to the object named in the
// call, at once:
//   requestPermission(permission, object)        the permission becomes the chosen state;
//                                                OnPermit when granted, else NotPermit. A permission
//                                                granted already is answered OnPermit, no screen.
//   goToSettings()                               the `settings` changes apply; no answer
//   ShowDialogAndReDirectToSettings(permission, object)
//                                                accepted: on to the settings page (its changes
//                                                apply); refused: OnDeniedPermissionByUser with the
//                                                permission's name
//   BuildAndroidNativeDialogue(object, ...)      OnDdialogueButtonClicked with the button chosen
//   StartRecordingFromZarn(bool, int, int, object, method)
//                                                `method` with "1" (consent, recording) or "0"
//   StopRecordingFromZarn()                      recording ends; no screen, no answer
// A call whose screen the choices leave open (no choice given) gets no answer.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/device_plugin.h"
#include "engine/platform/device_plugin_messages.h"

namespace engine {

enum class PermissionState { NotAsked, Granted, Denied };

// "granted", "denied" or "notAsked" (the script's words); nothing for any other text.
std::optional<PermissionState> ParsePermissionState(std::string_view text);
std::string_view PermissionStateName(PermissionState state);

// What the simulated user does at the plugin's screens; an empty choice answers nothing.
struct PluginUserChoices {
  // At the permission dialog, per permission (short or full name), else `requestForAll`.
  std::map<std::string, PermissionState, std::less<>> request;
  std::optional<PermissionState> requestForAll;
  // What the user changes on the app's settings page.
  std::map<std::string, PermissionState, std::less<>> settings;
  std::optional<bool> acceptSettingsDialog;
  std::string dialogueButton;  // "positive", "negative" or "neutral"
  std::optional<bool> acceptRecording;
  float screenSeconds = 0;
};

// A screen the plugin put in front of the app, as a player sees it: for transcripts. `answer` is
// the button the user's choices press ("" when they leave the screen open); a screen stays `open`
// until that answer applies, and one nobody answers stays open.
struct PluginScreenShown {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // left to right
  std::string answer;
  bool open = true;
};

struct PluginCall {
  std::string className;
  std::string method;
  PluginArgs args;
  bool boolCall = false;
  bool answer = false;  // the bool answered; false for calls without a result
  int frame = 0;        // the world's frame count at the call
};

class HeadlessDevicePlugin final : public DevicePlugin {
 public:
  using BoolRule = std::function<bool(const PluginArgs&)>;

  HeadlessDevicePlugin();

  bool HasClass(const std::string& className) const override;
  void CallStatic(const std::string& className, const std::string& method, const PluginArgs& args) override;
  bool CallStaticBool(const std::string& className, const std::string& method, const PluginArgs& args) override;
  // Delivers the answers sent before this frame.
  void OnPlatformEvents(float deltaTime) override;

  // --- script ---
  void SetPermission(std::string_view permission, PermissionState state);
  // With the script's words; false, with an error line naming the permission and the text, when
  // the state is not one of them (the previous state stays).
  bool SetPermission(std::string_view permission, std::string_view state);
  PermissionState permission(std::string_view permission) const;

  void SetClassAvailable(const std::string& className, bool available);
  // className "" applies to every class without a rule of its own.
  void SetBoolRule(const std::string& className, const std::string& method, BoolRule rule);

  void SetReplyAddress(std::string objectName) { replyAddress_ = std::move(objectName); }
  // The explicit address, else the learned one; empty when neither is known.
  const std::string& replyAddress() const { return replyAddress_.empty() ? learnedAddress_ : replyAddress_; }
  // False, with a warning, when no reply address is known yet.
  bool QueueAnswer(std::string method, std::string text);
  void SendMessage(std::string objectName, std::string method, std::string text) {
    messages_.SendMessage(std::move(objectName), std::move(method), std::move(text));
  }
  ObjectMessageQueue& messages() { return messages_; }

  const std::vector<PluginCall>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  void SetUserChoices(PluginUserChoices choices) { choices_ = std::move(choices); }
  const PluginUserChoices& userChoices() const { return choices_; }
  // A screen-capture consent was given and no stop has come since.
  bool recording() const { return recording_; }
  size_t openScreens() const { return screens_.size(); }
  // Every screen put up so far, in order (answered or not).
  const std::vector<PluginScreenShown>& screensShown() const { return shown_; }

 private:
  struct Screen {
    int openedInFrame = 0;
    float elapsed = 0;
    std::vector<std::pair<std::string, PermissionState>> changes;
    bool startsRecording = false;
    std::string object, method, text;  // the answer; no method, no answer
    size_t shown = 0;  // its entry in shown_
  };

  void Record(const std::string& className, const std::string& method, const PluginArgs& args, bool boolCall);
  // Opens the screen `method` puts up, when the user's choices answer it.
  void OpenScreen(const std::string& method, const PluginArgs& args);
  void Open(Screen screen);
  // Notes the screen `method` puts up for the player, with the button the choices press ("": none).
  void NoteShown(const std::string& method, const PluginArgs& args, const std::string& answer);
  void CloseDueScreens(float deltaTime);

  ObjectMessageQueue messages_;
  std::map<std::string, PermissionState, std::less<>> permissions_;
  std::set<std::string, std::less<>> missingClasses_;
  std::map<std::pair<std::string, std::string>, BoolRule> rules_;
  std::vector<PluginCall> calls_;
  std::string replyAddress_;
  std::string learnedAddress_;
  PluginUserChoices choices_;
  std::vector<Screen> screens_;
  std::vector<PluginScreenShown> shown_;
  bool pausedByScreens_ = false;
  bool recording_ = false;
};

}  // namespace engine
