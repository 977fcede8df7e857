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

 private:
  void Record(const std::string& className, const std::string& method, const PluginArgs& args, bool boolCall);

  ObjectMessageQueue messages_;
  std::map<std::string, PermissionState, std::less<>> permissions_;
  std::set<std::string, std::less<>> missingClasses_;
  std::map<std::pair<std::string, std::string>, BoolRule> rules_;
  std::vector<PluginCall> calls_;
  std::string replyAddress_;
  std::string learnedAddress_;
};

}  // namespace engine
