/*
 * Reads the name a video device gives itself and looks up the calibration kept under a given name,
 * falling back to a default lens, with a note for the user either way.
 */
#include "desktop/tracker/camera_device_lens.h"

#include <algorithm>
#include <fstream>

namespace tracker {

bool IsCameraDeviceNumber(const std::string& spec) {
  return !spec.empty() && spec.size() <= 3 && std::all_of(spec.begin(), spec.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string VideoDeviceName(int index, const std::string& sysfsRoot) {
  std::ifstream file(sysfsRoot + "/video" + std::to_string(index) + "/name");
  std::string name;
  // A missing or unreadable file leaves the name empty, so opening needs no check of its own:
  // index 2 then gives "video device 2".
  std::getline(file, name);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t')) name.pop_back();
  return name.empty() ? "video device " + std::to_string(index) : name;
}

CameraDeviceLens LensForCameraDevice(const std::string& name, const std::string& dataFolder) {
  CameraDeviceLens lens;
  CalibrationStore store(dataFolder);
  if (auto kept = store.Kept(name, lens.warning)) {
    lens.intrinsics = CameraIntrinsics::FromCalibration(*kept);
    lens.note = "camera \"" + name + "\": its calibration kept in " + store.root() + "/" + CalibrationFilePath(name) +
                " (" + std::to_string(kept->width) + "x" + std::to_string(kept->height) + ")";
    return lens;
  }
  // Laid out again at the first frame's size.
  lens.intrinsics = CameraIntrinsics::DefaultLens({1280, 720});
  lens.note = "camera \"" + name + "\": no calibration kept for it, so the default lens for the shape of its frames" +
              " (64° across 16:9, 66° across 4:3)";
  // Only a warning the store left while finding nothing usable is extended; an empty one stays
  // empty, and the note alone tells of the default lens.
  if (!lens.warning.empty()) lens.warning += "; the default lens is used instead: calibrate the camera again";
  return lens;
}

}  // namespace tracker
