#include "web/web_camera.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/ar/dataset_description.h"

namespace web {

namespace {

// The tracker the page's calls reach; null when there is none (a run without the camera).
frontend::StreamedArTracker* live = nullptr;

EM_JS(void, PageCameraStart, (const char* xml, double edgeMetres), {
  if (globalThis.cubestoryCamera) globalThis.cubestoryCamera.start(UTF8ToString(xml), edgeMetres);
});
EM_JS(void, PageCameraStop, (), {
  if (globalThis.cubestoryCamera) globalThis.cubestoryCamera.stop();
});
EM_JS(int, PageCameraTorch, (int on), {
  return globalThis.cubestoryCamera && globalThis.cubestoryCamera.torch(!!on) ? 1 : 0;
});
// The video element's current picture into the bound texture, from the browser's decoder to the
// GPU (no copy through the program's memory).
EM_JS(int, PageCameraFill, (), {
  const video = globalThis.cubestoryCamera && globalThis.cubestoryCamera.video();
  if (!video || video.readyState < 2 || !video.videoWidth || !video.videoHeight) return 0;
  try {
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, video);
  } catch (e) {
    return 0;
  }
  return 1;
});

}  // namespace

std::unique_ptr<frontend::StreamedArTracker> MakeCameraTracker(const std::string& contentFolder, double edgeMetres,
                                                               std::string* error) {
  const std::filesystem::path xml =
      std::filesystem::path(contentFolder.empty() ? "content" : contentFolder) / "resources" / "FlennCube.xml";
  std::ifstream in(xml, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::file_size(xml, ec) > engine::kMaxDatasetDescriptionBytes) {
    *error = xml.string() + ": cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string description = text.str();
  engine::DatasetParseResult parsed = engine::ParseDatasetDescription(description, xml.string());
  if (!parsed || parsed.description->cubeTargets.empty()) {
    *error = parsed ? xml.string() + ": no cube target" : parsed.error;
    return nullptr;
  }
  const engine::DatasetCubeTarget& cube = parsed.description->cubeTargets.front();
  // The scene's unit is the description's: its first face is one printed edge wide.
  double datasetEdge = 1;
  if (!cube.parts.empty())
    if (const engine::DatasetImageTarget* face = parsed.description->FindImageTarget(cube.parts.front().name))
      datasetEdge = face->size.x;
  frontend::StreamedArTracker::Hooks hooks;
  hooks.start = [description, edgeMetres] { PageCameraStart(description.c_str(), edgeMetres); };
  hooks.stop = [] { PageCameraStop(); };
  hooks.torch = [](bool on) { return PageCameraTorch(on ? 1 : 0) != 0; };
  hooks.released = [] { live = nullptr; };
  auto tracker = std::make_unique<frontend::StreamedArTracker>(cube.name, datasetEdge / edgeMetres, std::move(hooks));
  live = tracker.get();
  return tracker;
}

bool FillCameraTexture(const engine::ArCameraImage&) { return PageCameraFill() != 0; }

}  // namespace web

extern "C" {

// The camera's picture: its size and the projection in its pixels (what the poses are solved with).
EMSCRIPTEN_KEEPALIVE int cubestory_camera_picture(int width, int height, double focalX, double focalY,
                                                  double principalX, double principalY) {
  return web::live && web::live->SetPicture(width, height, focalX, focalY, principalX, principalY) ? 1 : 0;
}
// The video shows a new picture.
EMSCRIPTEN_KEEPALIVE void cubestory_camera_new_picture() {
  if (web::live) web::live->NewPicture();
}
// The cube in frame `frame` (status 0 no pose, 3 tracked, 4 held; metres and a rotation in the
// engine's camera frame). 1 when taken, 0 when dropped as stale.
EMSCRIPTEN_KEEPALIVE int cubestory_camera_pose(double frame, int status, float px, float py, float pz, float qx,
                                               float qy, float qz, float qw) {
  if (!web::live || !(frame >= 0)) return 0;
  frontend::StreamedPose pose;
  pose.frame = static_cast<uint64_t>(frame);
  pose.status = status == 3 ? engine::ArTrackableStatus::Tracked
                : status == 4 ? engine::ArTrackableStatus::ExtendedTracked
                              : engine::ArTrackableStatus::NoPose;
  pose.position = engine::Vector3(px, py, pz);
  pose.rotation = engine::Quaternion(qx, qy, qz, qw);
  return web::live->Pose(pose) ? 1 : 0;
}
// The camera has ended on its own (unplugged, revoked, refused at its start).
EMSCRIPTEN_KEEPALIVE void cubestory_camera_ended(const char* why) {
  if (web::live) web::live->Ended(why ? why : "the camera has stopped");
}
// A line of the camera or its worker's tracker for the app's log (0 info, 1 warning, 2 error).
EMSCRIPTEN_KEEPALIVE void cubestory_camera_log(int level, const char* text) {
  if (!text) return;
  engine::Log::Write(level == 2 ? engine::LogLevel::Error : level == 1 ? engine::LogLevel::Warning : engine::LogLevel::Info,
                     text);
}
}
