#pragma once
// The AR image-target tracker as the app sees it. One interface for the simulated form (scripted
// statuses and poses, headless runs) and a real camera form.
//
// Life of a run:
//   tracker.Init()                              initialisation starts; initState() goes
//                                               Initializing -> Initialized (or Failed) in a
//                                               later frame
//   an ArCamera component is enabled            the camera device starts (frame step 2) once the
//                                               tracker is initialised
//   onStarted is raised                         at frame step 2 of a frame after the start
//   objectTracker().CreateDataSet()->Load(xml)  one trackable per dataset target, each on a new
//                                               scene object named "New Game Object"
//   objectTracker().ActivateDataSet(set)        (the object tracker must be stopped)
//   objectTracker().Start()                     statuses and poses of the active datasets'
//                                               trackables are reported at step 2 of each frame
//   cameraDevice().Stop() / Deinit()            the camera stops; trackables lose their pose
//
// Threading: main thread only. Raw pointers handed out (datasets, trackables) stay valid until
// the dataset is destroyed or the tracker ends; trackables are components, so hold them as
// Ref<ArTrackable> across frames.
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/platform/ar/ar_camera_image.h"
#include "engine/platform/ar/ar_types.h"
#include "engine/platform/platform_service.h"

namespace engine {

class ArTrackable;

class ArDataSet {
 public:
  virtual ~ArDataSet() = default;
  // Reads the description at `xmlPath` and the data file beside it (same path, ".dat").
  virtual ArResult Load(const std::string& xmlPath) = 0;
  virtual ArResult Load(const std::string& xmlPath, const std::string& datPath) = 0;
  virtual bool isLoaded() const = 0;
  virtual bool isActive() const = 0;
  // The trackables this dataset made, in the dataset's order (still alive).
  virtual std::vector<ArTrackable*> trackables() const = 0;
};

class ArObjectTracker {
 public:
  virtual ~ArObjectTracker() = default;
  // A new, empty dataset owned by the tracker.
  virtual ArDataSet* CreateDataSet() = 0;
  // Deactivates it, destroys its trackables' scene objects and frees it. False for a dataset
  // this tracker does not own.
  virtual bool DestroyDataSet(ArDataSet* dataSet) = 0;
  // False when the dataset is not loaded, not this tracker's, or the object tracker is running.
  virtual bool ActivateDataSet(ArDataSet* dataSet) = 0;
  virtual bool DeactivateDataSet(ArDataSet* dataSet) = 0;
  // False before the tracker is initialised.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  virtual bool isActive() const = 0;
};

class ArCameraDevice {
 public:
  virtual ~ArCameraDevice() = default;
  // False for a mode this camera does not support (the mode stays as it was). A mode set before
  // the camera runs applies when it starts.
  virtual bool SetFocusMode(ArFocusMode mode) = 0;
  virtual ArFocusMode focusMode() const = 0;
  // False when the camera is not running or has no torch.
  virtual bool SetFlashTorchMode(bool on) = 0;
  virtual bool torchOn() const = 0;
  // Starts the camera again after Stop or Deinit; false before the tracker is initialised.
  virtual bool Start() = 0;
  // The camera stops (torch off) and stays stopped until Start() or a newly enabled ArCamera.
  virtual bool Stop() = 0;
  // Stop, and the device is released.
  virtual bool Deinit() = 0;
  virtual bool isRunning() const = 0;
};

class ArTracker : public PlatformService {
 public:
  // Starts initialisation; nothing while initialising or initialised.
  virtual void Init() = 0;
  virtual ArInitState initState() const = 0;
  // The camera runs and onStarted has been raised for this start.
  virtual bool isStarted() const = 0;
  virtual ArCameraDevice& cameraDevice() = 0;
  virtual ArObjectTracker& objectTracker() = 0;
  // Every trackable the tracker knows, over all datasets, in the order they were made.
  virtual std::vector<ArTrackable*> trackables() const = 0;
  // The camera's newest frame while the camera device runs, for the AR background; null when the
  // camera is off, before its first frame, and for a tracker without images (the simulated one).
  virtual const ArCameraImage* cameraImage() const { return nullptr; }

  // Raised each time the tracker has started (camera running), at frame step 2. Subscribers that
  // come later are not called for a start that already happened; they read isStarted().
  Callback<> onStarted;
};

}  // namespace engine
