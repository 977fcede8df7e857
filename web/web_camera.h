#pragma once
// The browser's camera as the web form's AR tracker: the page's camera (web/page/camera.js) runs
// the rear camera while the app's AR layer runs, a worker tracks its frames
// (web/page/camera_worker.js) and hands the cube's pose in here; the video element itself is the
// AR background, drawn straight into the background's texture. The page's calls into the program
// (cubestory_camera_*) reach the one live tracker made here.
#include <memory>
#include <string>

#include "engine/platform/ar/ar_camera_image.h"
#include "frontend/camera/streamed_ar_tracker.h"

namespace web {

// The cube of `contentFolder`/resources/FlennCube.xml, printed `edgeMetres` wide, seen through the
// page's camera. Null, with the reason in `error`, when the content names no cube.
std::unique_ptr<frontend::StreamedArTracker> MakeCameraTracker(const std::string& contentFolder, double edgeMetres,
                                                               std::string* error);

// Puts the video element's current picture into the bound texture (the AR background's fill).
bool FillCameraTexture(const engine::ArCameraImage& image);

}  // namespace web
