/*
 * Sends a camera permission request to the browser and passes other calls on to the inner plugin.
 * CallStatic notes the object to answer, pauses the world and asks the page. The page's reply
 * enters through the exported function into CameraAnswer, which stores it, resumes the world and
 * queues a message that OnPlatformEvents delivers.
 */
#include "web/web_device_plugin.h"

#include <emscripten/emscripten.h>

#include <variant>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace web {

namespace {

// The plugin the page's answers reach; while null they are dropped.
WebDevicePlugin* live = nullptr;

// The page asks the browser (its answer comes back through cubestory_camera_permission, never
// within this call).
EM_JS(void, AskPageForCamera, (), {
  if (globalThis.cubestoryCamera) {
    globalThis.cubestoryCamera.ask();
  } else {
    // Without the page's camera object the request is answered as refused (0) and asked (1).
    setTimeout(() => Module._cubestory_camera_permission(0, 1), 0);
  }
});

}  // namespace

WebDevicePlugin::WebDevicePlugin(std::unique_ptr<desktop::DesktopDevicePlugin> inner) : inner_(std::move(inner)) {
  live = this;
}

WebDevicePlugin::~WebDevicePlugin() {
  // A plugin constructed later may have taken the pointer, so only its own is cleared.
  if (live == this) live = nullptr;
}

void WebDevicePlugin::CallStatic(const std::string& className, const std::string& method,
                                 const engine::PluginArgs& args) {
  // A missing or non-string argument gives null, and the call then goes to the inner plugin.
  const std::string* name = args.size() > 0 ? std::get_if<std::string>(&args[0]) : nullptr;
  const std::string* object = args.size() > 1 ? std::get_if<std::string>(&args[1]) : nullptr;
  const bool camera = method == "requestPermission" && name && object &&
                      desktop::PermissionStore::ShortName(*name) == "CAMERA";
  if (!camera || inner_->permissions().Get("CAMERA") == desktop::PermissionAnswer::Granted) {
    inner_->CallStatic(className, method, args);
    return;
  }
  if (!waitingReply_.empty()) {
    // One prompt at a time; a second request answers with the first.
    waitingReply_ = *object;
    return;
  }
  waitingReply_ = *object;
  if (engine::World* world = engine::World::Current()) {
    // A world that was already paused is left alone, so the answer does not resume it.
    if (!world->paused()) {
      world->SetPaused(true);
      paused_ = true;
    }
  }
  AskPageForCamera();
}

void WebDevicePlugin::CameraAnswer(bool granted, bool asked) {
  inner_->permissions().Set("CAMERA", granted ? desktop::PermissionAnswer::Granted : desktop::PermissionAnswer::Denied);
  // A change noticed later updates only the stored permission and sends no message.
  if (!asked || waitingReply_.empty()) return;
  if (paused_) {
    if (engine::World* world = engine::World::Current()) world->SetPaused(false);
    paused_ = false;
  }
  messages_.SendMessage(waitingReply_, granted ? "OnPermit" : "NotPermit", "");
  waitingReply_.clear();
}

void WebDevicePlugin::OnPlatformEvents(float deltaTime) {
  inner_->OnPlatformEvents(deltaTime);
  if (engine::World* world = engine::World::Current()) messages_.DeliverDue(*world);
}

}  // namespace web

extern "C" {
// granted: 1 or 0; asked: 1 for the answer to the prompt, 0 for a change noticed later.
EMSCRIPTEN_KEEPALIVE void cubestory_camera_permission(int granted, int asked) {
  if (web::live) web::live->CameraAnswer(granted != 0, asked != 0);
}
}
