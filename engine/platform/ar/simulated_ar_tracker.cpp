/*
 * Plays an AR tracker whose recognition results come from a script. The camera, dataset and
 * object-tracker classes are handles onto the tracker's own fields, so a change through one is
 * seen by the others at once. Loading a dataset creates scene objects and lists them in known_,
 * while the script fills seen_ by target name. OnPlatformEvents settles the initialisation and
 * camera state, then ReportTrackables joins the two lists. Datasets must be loaded and activated
 * before the object tracker starts, since activation is refused while it runs.
 */
#include "engine/platform/ar/simulated_ar_tracker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/ar/dataset_description.h"

namespace engine {

// ---------------------------------------------------------------------------------------- camera

class SimulatedArTracker::Camera final : public ArCameraDevice {
 public:
  explicit Camera(SimulatedArTracker& t) : t_(t) {}

  bool SetFocusMode(ArFocusMode mode) override {
    if (t_.unsupportedFocusModes_.contains(mode)) return false;
    t_.focusMode_ = mode;
    return true;
  }
  ArFocusMode focusMode() const override { return t_.focusMode_; }

  // A stopped camera refuses both on and off; StopCamera has already put the torch out.
  bool SetFlashTorchMode(bool on) override {
    if (!t_.running_ || !t_.torchAvailable_) return false;
    t_.torchOn_ = on;
    return true;
  }
  bool torchOn() const override { return t_.torchOn_; }

  // Lifts the hold left by Stop, even when the camera already runs. For a new session, onStarted
  // is left to the next unpaused tick.
  bool Start() override {
    if (t_.initState_ != ArInitState::Initialized) {
      Log::Warning("AR camera cannot start: the tracker is " + std::string(ArInitStateName(t_.initState_)));
      return false;
    }
    t_.held_ = false;
    if (!t_.running_) t_.StartCamera();
    return true;
  }
  bool Stop() override {
    t_.StopCamera();
    // Without the hold, the next tick would find the ArCamera still enabled and start the camera
    // again.
    t_.held_ = true;
    return true;
  }
  bool Deinit() override { return Stop(); }
  bool isRunning() const override { return t_.running_; }

 private:
  SimulatedArTracker& t_;
};

// --------------------------------------------------------------------------------------- dataset

class SimulatedArTracker::DataSet final : public ArDataSet {
 public:
  explicit DataSet(SimulatedArTracker& t) : t_(t) {}

  ArResult Load(const std::string& xmlPath) override { return Load(xmlPath, DatasetDataPathFor(xmlPath)); }

  ArResult Load(const std::string& xmlPath, const std::string& datPath) override {
    ArResult result = DoLoad(xmlPath, datPath);
    if (!result) Log::Warning("AR dataset not loaded: " + result.error);
    return result;
  }

  bool isLoaded() const override { return loaded_; }
  bool isActive() const override { return active_; }

  std::vector<ArTrackable*> trackables() const override {
    std::vector<ArTrackable*> out;
    for (const Known& k : t_.known_)
      if (k.dataSet == this)
        if (ArTrackable* trackable = k.trackable.get()) out.push_back(trackable);
    return out;
  }

  bool active_ = false;

 private:
  // The refusals come before the first object is created, so a failed load leaves the scene and
  // known_ as they were and this dataset can be tried again.
  ArResult DoLoad(const std::string& xmlPath, const std::string& datPath) {
    if (loaded_) return ArResult::Fail("this dataset already holds '" + path_ + "'; create another for '" + xmlPath + "'");
    World* world = World::Current();
    if (!world) return ArResult::Fail("no world to place the trackables of '" + xmlPath + "' in");
    DatasetParseResult parsed = ReadDatasetFiles(xmlPath, datPath);
    if (!parsed) return ArResult::Fail(parsed.error);
    for (const DatasetTrackable& entry : parsed.description->trackables) {
      GameObject* go = world->CreateGameObject("New Game Object");
      auto* trackable = go->AddComponent<ArTrackable>(entry.name);
      t_.known_.push_back(Known{Ref<ArTrackable>(trackable), this});
    }
    loaded_ = true;
    path_ = xmlPath;
    return ArResult::Ok();
  }

  SimulatedArTracker& t_;
  bool loaded_ = false;
  std::string path_;
};

// -------------------------------------------------------------------------------- object tracker

class SimulatedArTracker::ObjectTracker final : public ArObjectTracker {
 public:
  explicit ObjectTracker(SimulatedArTracker& t) : t_(t) {}

  // The tracker keeps ownership. The pointer stays valid while more datasets are added, because
  // the vector holds unique_ptrs, and ends with DestroyDataSet.
  ArDataSet* CreateDataSet() override {
    t_.dataSets_.push_back(std::make_unique<DataSet>(t_));
    return t_.dataSets_.back().get();
  }

  // The order matters: the objects are found through known_, so they go before their entries, and
  // the dataset is freed last because those entries point at it.
  bool DestroyDataSet(ArDataSet* dataSet) override {
    DataSet* own = Find(dataSet);
    if (!own) return false;
    World* world = World::Current();
    for (ArTrackable* trackable : own->trackables())
      if (world && trackable->gameObject()) world->Destroy(trackable->gameObject());
    std::erase_if(t_.known_, [own](const Known& k) { return k.dataSet == own; });
    std::erase_if(t_.dataSets_, [own](const std::unique_ptr<DataSet>& d) { return d.get() == own; });
    return true;
  }

  bool ActivateDataSet(ArDataSet* dataSet) override {
    DataSet* own = Find(dataSet);
    if (!own) return Refuse("the dataset does not belong to this tracker");
    if (!own->isLoaded()) return Refuse("the dataset is not loaded");
    if (t_.trackerActive_) return Refuse("the object tracker is running; stop it first");
    own->active_ = true;
    return true;
  }

  bool DeactivateDataSet(ArDataSet* dataSet) override {
    DataSet* own = Find(dataSet);
    if (!own) return false;
    own->active_ = false;
    return true;
  }

  bool Start() override {
    if (t_.initState_ != ArInitState::Initialized) {
      Log::Warning("AR object tracker cannot start: the tracker is " + std::string(ArInitStateName(t_.initState_)));
      return false;
    }
    if (t_.trackerStartFails_) {
      Log::Warning("AR object tracker failed to start (scripted)");
      return false;
    }
    t_.trackerActive_ = true;
    return true;
  }
  void Stop() override { t_.trackerActive_ = false; }
  bool isActive() const override { return t_.trackerActive_; }

 private:
  DataSet* Find(ArDataSet* dataSet) const {
    for (const auto& d : t_.dataSets_)
      if (d.get() == dataSet) return d.get();
    return nullptr;
  }
  static bool Refuse(const std::string& why) {
    Log::Warning("AR dataset not activated: " + why);
    return false;
  }

  SimulatedArTracker& t_;
};

// ------------------------------------------------------------------------------------- tracker

SimulatedArTracker::SimulatedArTracker()
    : camera_(std::make_unique<Camera>(*this)), objectTracker_(std::make_unique<ObjectTracker>(*this)) {}

// Defined here because destroying the unique_ptr members needs the nested classes to be complete
// types.
SimulatedArTracker::~SimulatedArTracker() = default;

ArCameraDevice& SimulatedArTracker::cameraDevice() { return *camera_; }
ArObjectTracker& SimulatedArTracker::objectTracker() { return *objectTracker_; }

// Without a world the value lies below any real frame number, so an Init made before the world
// exists completes at the first unpaused tick, even in frame 0.
int SimulatedArTracker::CurrentFrame() const {
  const World* world = World::Current();
  return world ? world->frameCount() : INT_MIN;
}

// Repeated calls cannot push a pending completion back. After Failed, a new call tries again.
void SimulatedArTracker::Init() {
  if (initState_ == ArInitState::Initializing || initState_ == ArInitState::Initialized) return;
  initState_ = ArInitState::Initializing;
  initRequestedInFrame_ = CurrentFrame();
}

std::vector<ArTrackable*> SimulatedArTracker::trackables() const {
  std::vector<ArTrackable*> out;
  for (const Known& k : known_)
    if (ArTrackable* trackable = k.trackable.get()) out.push_back(trackable);
  return out;
}

void SimulatedArTracker::StartCamera() {
  running_ = true;
  started_ = false;
}

void SimulatedArTracker::StopCamera() {
  running_ = false;
  started_ = false;
  torchOn_ = false;
}

void SimulatedArTracker::OnPlatformEvents(float) {
  World* world = World::Current();
  // In background the camera shows the app nothing; the statuses as they stand then reach it in
  // its first frame back.
  if (!world || world->paused()) return;

  // Strictly earlier: when requested in frame 5, a tick in frame 5 leaves it pending and one in
  // frame 6 completes it.
  if (initState_ == ArInitState::Initializing && initRequestedInFrame_ < world->frameCount()) {
    initState_ = initFails_ ? ArInitState::Failed : ArInitState::Initialized;
    if (initFails_) Log::Warning("AR tracker initialisation failed (scripted)");
  }

  const ArCamera* camera = ArCamera::FirstEnabledIn(*world);
  const ObjectId cameraId = camera ? camera->id() : ObjectId{};
  if (cameraId != drivingCamera_) {
    // Another camera component (none, or a new scene's) ends the current camera session.
    if (running_) StopCamera();
    // A hold belongs to the old camera. Clearing it lets the start below begin a fresh session in
    // this same tick, and onStarted is raised again.
    drivingCamera_ = cameraId;
    held_ = false;
  }
  if (camera && !running_ && !held_ && initState_ == ArInitState::Initialized) StartCamera();

  if (running_ && !started_) {
    // Set before raising, so a handler sees isStarted() as true, and one that stops the camera
    // does not have that overwritten afterwards.
    started_ = true;
    onStarted.Raise();
  }

  ReportTrackables();
}

void SimulatedArTracker::ReportTrackables() {
  World* world = World::Current();
  if (!world || known_.empty()) return;
  Vector3 cameraPosition;
  Quaternion cameraRotation = Quaternion::identity();
  const Transform* cameraTransform = nullptr;
  // The tagged object matters when the camera was started by hand with no ArCamera enabled: both
  // ids are then empty, so the tick does not end that session.
  if (const ArCamera* camera = ArCamera::FirstEnabledIn(*world)) cameraTransform = camera->transform();
  else if (const GameObject* main = world->FindWithTag("MainCamera")) cameraTransform = main->transform();
  if (cameraTransform) {
    cameraPosition = cameraTransform->position();
    cameraRotation = cameraTransform->rotation();
  }

  // Fixed for the whole walk: a handler that stops the camera or the object tracker changes the
  // reports from the next tick on.
  const bool tracking = running_ && started_ && trackerActive_;
  // A snapshot: status handlers may destroy trackables or load datasets.
  std::vector<Known>& known = knownScratch_;
  known.assign(known_.begin(), known_.end());
  for (const Known& k : known) {
    ArTrackable* trackable = k.trackable.get();
    if (!trackable || !trackable->isActiveAndEnabled()) continue;
    // A handler earlier in the walk may have destroyed the dataset, leaving k.dataSet dangling.
    // Its address is looked up first, and active_ is read only if it is still found.
    const bool owned = std::any_of(dataSets_.begin(), dataSets_.end(),
                                   [&k](const std::unique_ptr<DataSet>& d) { return d.get() == k.dataSet; });
    ArTrackableStatus status = ArTrackableStatus::NoPose;
    Seen pose;
    if (tracking && owned && k.dataSet->active_) {
      if (auto it = seen_.find(trackable->trackableName()); it != seen_.end()) pose = it->second;
      status = pose.status;
    }
    if (status != ArTrackableStatus::NoPose) {
      const Vector3 local = pose.hasPose ? pose.position : Vector3(0, 0, kDefaultDistance);
      const Quaternion localRotation = pose.hasPose ? pose.rotation : Quaternion::identity();
      // With an unrotated camera at (0, 10, 0) and no scripted pose, the object lands at (0, 10,
      // 35). This comes before ReportStatus so that handlers find it in place.
      trackable->transform()->SetPositionAndRotation(cameraPosition + cameraRotation * local,
                                                     cameraRotation * localRotation);
    }
    trackable->ReportStatus(status);
  }
}

void SimulatedArTracker::SetStatus(const std::string& target, ArTrackableStatus status) {
  seen_[target].status = status;
}

ArTrackableStatus SimulatedArTracker::scriptedStatus(const std::string& target) const {
  auto it = seen_.find(target);
  return it == seen_.end() ? ArTrackableStatus::NoPose : it->second.status;
}

// A pose alone shows nothing: a new name keeps the status NoPose until SetStatus changes it.
void SimulatedArTracker::SetPose(const std::string& target, const Vector3& position, const Quaternion& rotation) {
  Seen& seen = seen_[target];
  seen.hasPose = true;
  seen.position = position;
  seen.rotation = rotation.normalized();
}

// The status stays, so a target being tracked jumps to the default distance at the next tick.
void SimulatedArTracker::ClearPose(const std::string& target) {
  if (auto it = seen_.find(target); it != seen_.end()) it->second.hasPose = false;
}

// Withdrawing the mode now in use leaves focusMode() as it is; later requests for it are refused.
void SimulatedArTracker::SetFocusModeSupported(ArFocusMode mode, bool supported) {
  if (supported) unsupportedFocusModes_.erase(mode);
  else unsupportedFocusModes_.insert(mode);
}

}  // namespace engine
