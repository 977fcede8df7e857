#pragma once
// The root of the SDK layer, on the SDK's manager object (one per scene).
//
// Creation: registers itself, decides once whether the device is a tablet, lays out the two top
// corner buttons and adds the screen orientation manager. First frame: hands the configured cube
// scale to the tracking core, asks for 60 frames per second, listens to orientation changes for
// the overlay canvas, makes sure an event system exists, runs Initialize (AR start when the camera
// permission is granted, menu entries, render texture, view mode, reticle) and raises
// OnInitializationComplete once, synchronously: a listener that subscribes later never hears it.
//
// View modes: FULLSCREEN draws the AR camera straight to the screen; HEADSET draws it into a
// render texture that the headset rig's two lens meshes show side by side. The headset view needs
// landscape: switched to in portrait, the mode is HEADSET at once (and OnViewModeSwap raised),
// but the camera keeps drawing to the screen and rotatePhoneGraphic asks the user to turn the
// phone until the screen reaches landscape left or right. Switching back to fullscreen ends that
// wait and hides the prompt, so a late landscape turn cannot finish a headset set-up that the
// user has already left.
//
// The view mode of the class (currentViewMode) outlives the scene: a reloaded scene starts in the
// last mode. deviceIsTablet is fixed once set. The menu's operations are in flenn_cube_sdk_menu.cpp.
#include <memory>
#include <string>
#include <vector>

#include "app/input/animation_toggle.h"
#include "app/sdk/flenn_configuration_file.h"
#include "app/sdk/flenn_cube_base.h"
#include "app/sdk/menu_button.h"
#include "engine/anim/animator.h"
#include "engine/assets/texture.h"
#include "engine/content/template_asset.h"
#include "engine/core/engine.h"
#include "engine/platform/screen.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"

namespace FlennCube {

// Raised after every view switch with swappedToHeadsetView: true when the new mode is HEADSET.
class ViewModeSwapEvent : public engine::Callback<bool> {};

class FlennCubeSDK : public FlennCubeBase {
  ENGINE_COMPONENT(FlennCubeSDK, FlennCubeBase)

 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kRenderTextureWidth = 1488;
  static constexpr int kRenderTextureHeight = 750;
  // The overlay canvas is scaled by the screen's shorter side, so its buttons keep one size to
  // the screen in either hold and stay thumb-sized on dense phones and tablets (a constant pixel
  // scale would make the 100-unit corner buttons 5 mm on a 400 dpi phone). Against this
  // reference a phone 1080 pixels across draws 1.25 pixels a unit: its corner buttons and menu
  // entries 8 mm, the headset picker's rows 6.4 mm tall.
  static constexpr float kCanvasReferenceWidth = 1536;
  static constexpr float kCanvasReferenceHeight = 864;
  static constexpr float kTabletDiagonalInches = 7.5f;
  static constexpr float kTorchRestoreDelay = 0.1f;
  static constexpr const char* kVideoTextureSlot = "_Texture";
  static constexpr const char* kEventSystemName = "EventSystem";

  // The live SDK root, or null.
  static FlennCubeSDK* instance() { return s_instance.get(); }
  static ViewMode currentViewMode() { return s_currentViewMode; }
  // The view the next scene's SDK root starts in (a preview in the headset view).
  static void StartInViewMode(ViewMode mode) { s_currentViewMode = mode; }
  static bool deviceIsTablet() { return s_deviceIsTablet; }
  // A fresh start in the same process (tests, repeated headless runs): FULLSCREEN, not a tablet.
  static void ResetStaticState();
  // The tablet rule: "iPad" in the model name, or not an iPhone with a diagonal of at least 7.5
  // inches. A screen that reports no density (dpi 0) has no known diagonal and is not a tablet by
  // size.
  static bool IsTablet(const std::string& model, int width, int height, float dpi);

  // --- scene settings: view modes ---
  engine::Ref<engine::GameObject> headsetViewSetup;  // the headset rig, active only in HEADSET
  std::shared_ptr<engine::Material> videoTexture;    // receives the render texture as "_Texture"
  engine::Ref<engine::CanvasScaler> canvasScaler;    // the SDK overlay canvas's scaler
  engine::Ref<engine::Image> viewSwitchGraphic;      // icon of the view-switch button
  std::shared_ptr<engine::Sprite> fullscreenSprite;
  std::shared_ptr<engine::Sprite> headsetViewSprite;
  engine::Ref<engine::GameObject> rotatePhoneGraphic;  // "turn the phone" while HEADSET waits
  bool isUsingFlennReticle = true;
  // The reticle's template, made a child of the camera. Held as the asset so that releasing
  // unused assets cannot take the template away under the root.
  std::shared_ptr<engine::TemplateAsset> reticlePrefab;
  engine::Ref<FlennConfigurationFile> confFile;

  // --- scene settings: menu ---
  std::vector<engine::Ref<engine::Transform>> allUIPositions;  // the slots, slot 0 first
  engine::Ref<engine::Transform> menuButton;  // its parent is the top-left corner holder
  engine::Ref<engine::Transform> flashlightButton;
  engine::Ref<engine::Transform> viewSwitchButton;
  engine::Ref<engine::Transform> headsetCompatabilityButton;
  engine::Ref<engine::Transform> recordingButton;  // its parent is the top-right corner holder
  engine::Ref<engine::Animator> mainPanelAnimator;  // plays "Open" and "Close"
  engine::Ref<AnimationToggle> menuButtonHandler;

  engine::Callback<> OnInitializationComplete;
  ViewModeSwapEvent OnViewModeSwap;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  // --- view modes and torch ---
  void SwitchView();
  void HandleOrientationEvent(engine::ScreenOrientation orientation);
  void SwitchFlashLight();
  // Starts the AR library and, once it is initialised, its camera; only with the camera
  // permission, at most once per SDK root.
  void InitArdex();
  // The headset render texture, or null before it is made.
  std::shared_ptr<engine::RenderTexture> GetHeadsetTexture() const { return headsetViewRenderTexture; }
  // Gives the main camera the shape of the lens's eyes while it draws into the headset texture,
  // and the shape of its target otherwise. Each eye shows the whole 2:1 texture on a mesh of the
  // headset's own shape (square for every known headset), so a picture drawn at the texture's
  // shape would reach the eyes squeezed to half its width. The lens calls it after each change.
  void FitMainCameraToEyes();
  // Deferred call: the torch on again after a resume.
  void DelayTurnFlshOn();
  // Follows the configuration's changes (no caller in the app itself).
  void RegisterListeners();
  void HandleDataUpdateEvent();

  // --- menu ---
  void AddMenuElement(engine::Ref<engine::Transform> button, int targetPosition, bool useFixedPosition);
  void RemoveMenuElement(engine::Ref<engine::Transform> button);
  void RefreshMenuButtonPositions();
  void ToggleMenu();
  // Whether a tap at the pointer's position may go to the app (not the menu corner).
  bool IsValidClick() const;

  // --- state, for callers and tests ---
  bool isFlashOn() const { return isFlashOn_; }
  bool ardexInited() const { return ardexInited_; }
  // Initialize has run and OnInitializationComplete has gone out: a listener that comes later
  // reads this instead of waiting for a notification that will not come again.
  bool initializationComplete() const { return initializationComplete_; }
  bool menuIsOpen() const { return menuIsOpen_; }
  bool waitingForLandscape() const { return waitingForLandscape_; }
  const std::vector<MenuButton>& menuButtons() const { return menuButtons_; }
  engine::GameObject* reticleInstance() const { return reticleInstance_.get(); }
  int deviceScreenWidth() const { return deviceScreenWidth_; }
  int deviceScreenHeight() const { return deviceScreenHeight_; }

  int flashlightPriority() const { return flashlightPriority_; }
  int viewSwitchPriority() const { return viewSwitchPriority_; }
  int headsetCompatabilityPriority() const { return headsetCompatabilityPriority_; }
  int recordingPriority() const { return recordingPriority_; }

 private:
  void LayoutCornerButtons();
  void Initialize();
  engine::Routine InitArdexCamera();
  void CreateRenderTexture();
  // Points the main camera at the headset texture or back at the screen, with the fitting shape.
  void AimMainCamera(bool atHeadsetTexture);
  void SetToFullscreenView();
  void SetToHeadsetView();
  void FinishHeadsetViewSetup();
  void StopWaitingForLandscape();
  void HandleCanvasScalerOnOrientation(engine::ScreenOrientation orientation);
  void EnsureEventSystem();
  void InitValidClick();
  void RegisterMenuEntries();
  // Why a new entry cannot take a slot; empty when it can.
  std::string MenuEntryRefusal(int targetPosition, bool useFixedPosition) const;

  int deviceScreenWidth_ = 0;
  int deviceScreenHeight_ = 0;
  engine::Ref<engine::Transform> arCameraRef;
  std::shared_ptr<engine::RenderTexture> headsetViewRenderTexture;
  engine::Ref<engine::GameObject> reticleInstance_;
  bool isFlashOn_ = false;
  bool ardexInited_ = false;
  bool initializationComplete_ = false;
  bool waitingForLandscape_ = false;

  std::vector<MenuButton> menuButtons_;
  int flashlightPriority_ = 1;
  int viewSwitchPriority_ = 2;
  int headsetCompatabilityPriority_ = 3;
  int recordingPriority_ = 5;
  bool menuIsOpen_ = false;
  float portraitY = 9999;
  float landY = 9999;
  float portraitX = 0;
  float landX = 0;

  static inline engine::Ref<FlennCubeSDK> s_instance;
  static inline ViewMode s_currentViewMode = ViewMode::FULLSCREEN;
  static inline bool s_deviceIsTablet = false;
};

}  // namespace FlennCube
