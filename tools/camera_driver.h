#pragma once
// The camera tracker for `cubestory play --camera`: the cube's faces from the content's dataset
// description, the printed size, the calibration and the frame source, checked with the reason
// on `notes`; and the driver of a headless run whose AR tracker it is.
#include <memory>
#include <ostream>

#include "engine/platform/ar/ar_tracker.h"
#include "tools/headless/runner.h"
#include "tools/play_window.h"

namespace tools {

// Null with *status 2 (a dataset or calibration that cannot be used) or 1 (a camera or file that
// cannot be opened, or a build without the tracker), the reason on `notes`. `lockstep`: frames
// are read as the run's clock reaches them (a file in a headless run), not in real time.
std::unique_ptr<engine::ArTracker> MakeCameraTracker(const WindowRequest& request, bool lockstep,
                                                     std::ostream& notes, int* status);

// A headless run (deterministic frames, transcript) with the camera tracker reading a video file
// or image folder in step with the run's clock: the same poses at the same frames every run. A
// camera device is refused (*status 2): it never ends and has no clock of the run's.
std::unique_ptr<FrameDriver> MakeHeadlessCameraDriver(const WindowRequest& request, std::ostream& notes,
                                                      int* status);

}  // namespace tools
