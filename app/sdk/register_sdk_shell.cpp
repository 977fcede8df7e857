/*
 * Registers the SDK root and its base, the orientation manager, the configuration setting, the
 * tablet switch and the three components that adapt a scene to the headset view. Each chain ties
 * text names to member pointers of one type. State that the headset view components track while
 * running, such as saved camera and canvas settings, is not registered.
 */
#include "app/sdk/register_sdk_shell.h"

#include "app/sdk/disable_on_ipad.h"
#include "app/sdk/flenn_configuration_file.h"
#include "app/sdk/flenn_cube_base.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/headset_eye_canvas.h"
#include "app/sdk/headset_eye_field_of_view.h"
#include "app/sdk/headset_gaze_stand_ins.h"

namespace FlennCube {

void RegisterSdkShellComponents(engine::Registry& r) {
  using ViewMode = FlennCubeBase::ViewMode;
  using ScaleFactor = FlennConfigurationFile::ScaleFactor;
  // The texts are separate from the enumerators, so a new view mode needs its own pair here to
  // have a name.
  r.Enum<ViewMode>({{"HEADSET", ViewMode::HEADSET}, {"FULLSCREEN", ViewMode::FULLSCREEN}});
  // As with the view modes, each scale factor is registered only through its pair in this list.
  r.Enum<ScaleFactor>(
      {{"ONE_METER", ScaleFactor::ONE_METER}, {"PHYS_SIZE", ScaleFactor::PHYS_SIZE}, {"CUSTOM", ScaleFactor::CUSTOM}});

  // The registered texts follow the members' exact spelling, "AdjustLense" included; anything that
  // refers to a method by text has to spell it the same way.
  r.Add<FlennCubeBase>()
      .Field("viewMode", &FlennCubeBase::viewMode)
      .Method("AdjustLense", &FlennCubeBase::AdjustLense)
      .Method("SetBothCameraPosition", &FlennCubeBase::SetBothCameraPosition);
  // The root's view mode, lens and camera placement come from its base.
  r.Add<FlennCubeSDK>()
      .Field("headsetViewSetup", &FlennCubeSDK::headsetViewSetup)
      .Field("videoTexture", &FlennCubeSDK::videoTexture)
      .Field("canvasScaler", &FlennCubeSDK::canvasScaler)
      .Field("viewSwitchGraphic", &FlennCubeSDK::viewSwitchGraphic)
      .Field("fullscreenSprite", &FlennCubeSDK::fullscreenSprite)
      .Field("headsetViewSprite", &FlennCubeSDK::headsetViewSprite)
      .Field("rotatePhoneGraphic", &FlennCubeSDK::rotatePhoneGraphic)
      .Field("isUsingFlennReticle", &FlennCubeSDK::isUsingFlennReticle)
      .Field("reticlePrefab", &FlennCubeSDK::reticlePrefab)
      .Field("confFile", &FlennCubeSDK::confFile)
      .Field("allUIPositions", &FlennCubeSDK::allUIPositions)
      .Field("menuButton", &FlennCubeSDK::menuButton)
      .Field("flashlightButton", &FlennCubeSDK::flashlightButton)
      .Field("viewSwitchButton", &FlennCubeSDK::viewSwitchButton)
      .Field("headsetCompatabilityButton", &FlennCubeSDK::headsetCompatabilityButton)
      .Field("recordingButton", &FlennCubeSDK::recordingButton)
      .Field("mainPanelAnimator", &FlennCubeSDK::mainPanelAnimator)
      .Field("menuButtonHandler", &FlennCubeSDK::menuButtonHandler)
      .Method("SwitchView", &FlennCubeSDK::SwitchView)
      .Method("SwitchFlashLight", &FlennCubeSDK::SwitchFlashLight)
      .Method("ToggleMenu", &FlennCubeSDK::ToggleMenu)
      .Method("InitArdex", &FlennCubeSDK::InitArdex)
      .Method("RefreshMenuButtonPositions", &FlennCubeSDK::RefreshMenuButtonPositions)
      .Method("DelayTurnFlshOn", &FlennCubeSDK::DelayTurnFlshOn)
      .Method("RegisterListeners", &FlennCubeSDK::RegisterListeners);
  // Only methods are registered for this type, no fields.
  r.Add<FlennCubeScreenRotateManager>()
      .Method("LockToCurrentOrientation", &FlennCubeScreenRotateManager::LockToCurrentOrientation)
      .Method("UnlockCurrentOrientation", &FlennCubeScreenRotateManager::UnlockCurrentOrientation)
      .Method("SetOrientation", &FlennCubeScreenRotateManager::SetOrientation);
  r.Add<FlennConfigurationFile>()
      .Field("scaleFactor", &FlennConfigurationFile::scaleFactor)
      .Field("customScaleFactor", &FlennConfigurationFile::customScaleFactor)
      .Field("chosenScaleFactor", &FlennConfigurationFile::chosenScaleFactor);
  r.Add<DisableOniPad>()
      .Field("disableGameobject", &DisableOniPad::disableGameobject)
      .Field("disableRender", &DisableOniPad::disableRender)
      .Field("disableCollider", &DisableOniPad::disableCollider);
  // HeadsetEyeCanvas reads this distance when it enters the headset view, so a value changed
  // during that view takes hold at the next entry.
  r.Add<HeadsetEyeCanvas>().Field("planeDistance", &HeadsetEyeCanvas::planeDistance);
  // Both are optional: an unset standIns and empty entries in hiddenGraphics are skipped when the
  // view switches.
  r.Add<HeadsetGazeStandIns>()
      .Field("standIns", &HeadsetGazeStandIns::standIns)
      .Field("hiddenGraphics", &HeadsetGazeStandIns::hiddenGraphics);
  // Read only when the angle is recomputed, which happens on entering the headset view or when the
  // eye's aspect or the lens changes. A new value set in between waits for the next of these.
  r.Add<HeadsetEyeFieldOfView>().Field("eyeFieldOfView", &HeadsetEyeFieldOfView::eyeFieldOfView);
}

}  // namespace FlennCube
