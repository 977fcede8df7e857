#pragma once
// The play command's window: the desktop front end driving a run's frames.
#include <memory>
#include <ostream>
#include <string>

#include "desktop/device_shape.h"
#include "tools/headless/runner.h"

namespace tools {

struct WindowRequest {
  std::string device;      // --device; empty: the run's screen
  std::string screenshot;  // --screenshot; empty: a window on the display
  std::string camera;       // --camera N|FILE|FOLDER; empty: the simulated AR tracker
  std::string calibration;  // --calibration FILE; empty: a camera device's kept calibration, or
                            // the default lens; a file's frames: the 60° field of view
  std::string data;         // the data folder, where camera devices' calibrations are kept
  std::string content;      // the run's content folder, for the cube's dataset description
  double cubeSizeMm = 72;   // --cube-size: the printed cube's edge
};

// The driver for a run in a window, or for an offscreen screenshot. Null when no display is
// there for a window: the run goes headless, and `notes` says so. *status is 2 (with the reason
// on `notes`) for a bad --device, a bad --calibration or a cube dataset that cannot be read, and
// 1 for a camera that cannot be opened.
std::unique_ptr<FrameDriver> MakeWindowDriver(const WindowRequest& request, std::ostream& notes, int* status);

}  // namespace tools
