#pragma once
// The lens of a camera device used without a calibration file: the calibration kept in the data
// folder for the device's name (calibration_store.h; `cubestory calibrate --camera N` keeps one),
// else the default lens for the shape of its frames.
#include <string>

#include "frontend/tracker/camera_intrinsics.h"

namespace tracker {

// Whether `spec` (a --camera value) names a camera device: the digits OpenFrameSource opens as one.
bool IsCameraDeviceNumber(const std::string& spec);

// The name video device `index` gives itself (its driver's card name, such as "Integrated
// Camera: Integrated C"), read from `sysfsRoot`/video<index>/name; "video device <index>" when it
// gives none.
std::string VideoDeviceName(int index, const std::string& sysfsRoot = "/sys/class/video4linux");

struct CameraDeviceLens {
  CameraIntrinsics intrinsics;
  std::string note;     // where the lens comes from, for the user
  std::string warning;  // a kept calibration passed over, and why; empty otherwise
};

CameraDeviceLens LensForCameraDevice(const std::string& name, const std::string& dataFolder);

}  // namespace tracker
