// Script events that reach platform services beyond input: AR tracking, device plugin answers
// and permissions, and UI clicks.
#include "engine/core/engine.h"
#include "engine/platform/ar/ar_types.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "tools/headless/runner.h"
#include "tools/headless/shell_screens.h"

namespace tools {

void HeadlessRun::ApplyPermission(const std::string& name, bool granted) {
  // Without a platform or a device plugin the call does nothing and logs nothing, unlike
  // ApplyServiceEvent, which warns about a missing service.
  engine::Platform* platform = engine::Platform::Current();
  if (auto* plugin = platform ? platform->headlessDevicePlugin() : nullptr)
    plugin->SetPermission(name, granted ? "granted" : "denied");
}

void HeadlessRun::ApplyServiceEvent(const ScriptEvent& e) {
  // Each refusal starts with the script's name and line, as in "run.yaml:12: ", so a warning leads
  // back to the event that caused it. A refused event only logs and returns.
  std::string where = options_.script + ":" + std::to_string(e.line) + ": ";
  auto refused = [&](const std::string& what) { engine::Log::Warning("Script: " + where + what); };
  engine::Platform* platform = engine::Platform::Current();
  switch (e.kind) {
    case ScriptEvent::Kind::Click: {
      engine::World* world = engine::World::Current();
      engine::GameObject* go = world ? world->Find(e.name) : nullptr;
      // The component is looked up by type name and pressed by method name. The cast below serves
      // only the transcript: a component that is no engine::Button is still pressed, just not
      // noted.
      engine::Component* button = go ? go->GetComponentByTypeName("Button") : nullptr;
      if (!button) return refused("no active button '" + e.name + "' to click");
      // The press is noted before Press runs, so the label is the one shown at the time of the
      // click, whatever the handler then changes. The world is not null here, since a button was
      // found through it.
      if (auto* b = dynamic_cast<engine::Button*>(button); b && transcript())
        transcript()->NotePress(world->realtimeSinceStartup(), DescribeButton(*b), "the script's click event");
      engine::CallMethodByName(*button, "Press", engine::MethodArg{});
      return;
    }
    case ScriptEvent::Kind::Track: {
      auto* tracker = platform ? platform->simulatedArTracker() : nullptr;
      engine::ArTrackableStatus status{};
      // The status is checked before the tracker, so a misspelt status is reported even in a run
      // that has no tracker.
      if (!engine::ParseArTrackableStatus(e.text, status)) return refused("unknown tracking status '" + e.text + "'");
      if (!tracker) return refused("the run has no simulated tracker");
      tracker->SetStatus(e.name, status);
      return;
    }
    case ScriptEvent::Kind::Pose: {
      auto* tracker = platform ? platform->simulatedArTracker() : nullptr;
      if (!tracker) return refused("the run has no simulated tracker");
      // The script gives the rotation as Euler angles; the tracker takes a quaternion.
      tracker->SetPose(e.name, e.vector, engine::Quaternion::Euler(e.euler));
      return;
    }
    case ScriptEvent::Kind::Plugin: {
      auto* plugin = platform ? platform->headlessDevicePlugin() : nullptr;
      if (!plugin) return refused("the run has no scripted device plugin");
      // An event that names an object sends its message straight there. Without one the answer is
      // queued, and a false result means that no receiver is known for it.
      if (!e.object.empty()) return plugin->SendMessage(e.object, e.name, e.text);
      if (!plugin->QueueAnswer(e.name, e.text)) refused("no object to receive the plugin answer '" + e.name + "'");
      return;
    }
    // Other kinds pass through without a warning.
    default:
      return;
  }
}

}  // namespace tools
