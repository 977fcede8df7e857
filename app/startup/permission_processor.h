#pragma once
// The permission pages between the title screen and the story: the camera (the AR layer needs
// it), then external storage and the microphone (screen recording needs them). Each permission is
// explained on a notice page and asked through the device bridge; while the system's dialog is in
// front the app is paused, and the routine waits for the resume before reading the answer back.
//
// A refused camera does not end the routine: the camera-disabled page stays (its done button
// leads to the phone's settings) until the camera permission is granted. Refused storage or
// microphone permissions are accepted. At the end permissionProcessDone is raised once, the
// processor's object goes away, the preference store is saved and the AR layer is started.
#include "app/startup/notice_page_manager.h"
#include "engine/core/engine.h"

namespace FlennCube {

class PermissionProcessor : public engine::Behaviour {
  ENGINE_COMPONENT(PermissionProcessor, engine::Behaviour)

 public:
  static constexpr const char* kCameraAccessKey = "PBSDK_cameraAccessPop";
  static constexpr const char* kPhotoAccessKey = "PBSDK_photoAccessPop";
  static constexpr const char* kDone = "done";

  static PermissionProcessor* instance() { return s_instance.get(); }

  engine::Callback<> permissionProcessDone;
  engine::Ref<NoticePageManager> Page_CameraAccess;
  engine::Ref<NoticePageManager> Page_CameraDisabled;
  engine::Ref<NoticePageManager> Page_PhotoAccess;

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void StartProcess();
  // Page button targets.
  void Btn_DoneAction() { proceed = true; }
  void SkipAction() { skip = true; }
  void OpenPhoneSetting();

  bool cameraAccessPop() const { return cameraAccessPop_; }
  bool cameraDisabledPop() const { return cameraDisabledPop_; }
  bool photoAccessPop() const { return photoAccessPop_; }

 private:
  engine::Routine Processing();
  // The system dialog: it pauses the app shortly after the request and resumes it when answered.
  engine::Routine WaitForDialog();
  static void Show(const engine::Ref<NoticePageManager>& page, bool visible);

  bool cameraAccessPop_ = true;
  bool cameraDisabledPop_ = true;
  bool photoAccessPop_ = true;
  bool isPopPause = false;
  bool skip = false;
  bool proceed = false;
  bool Temp_CheckCamera = false;

  static inline engine::Ref<PermissionProcessor> s_instance;
};

}  // namespace FlennCube
