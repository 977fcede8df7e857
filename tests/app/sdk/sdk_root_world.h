/*
 * Builds everything the SDK component refers to, wires it in while the component's object is
 * switched off, and leaves the start to the test. A test first sets permissions, screen or
 * preferences, then calls StartSdk, or Activate when it wants to look before the first frame.
 * Buttons begin under a corner holder or the unplaced parent, and SlotOf reads from a button's
 * parent where it has been moved since. Derived fixtures share these members and helpers and add
 * their own scene beside the root.
 */
#pragma once
// The SDK root's object tree built in code: the manager object with FlennCubeSDK, an overlay
// canvas with the two corner holders, the menu slots and the four menu buttons, the AR camera,
// the headset rig, the turn-the-phone prompt and a configuration setting. The root is built
// inactive and switched on by Activate(), so its creation call sees every setting.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/device/flenn_android_bridge.h"
#include "app/input/animation_toggle.h"
#include "app/input/register_input.h"
#include "app/sdk/flenn_configuration_file.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/register_sdk_shell.h"
#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/app/sdk/sdk_shell_world.h"

namespace sdk_shell_test {

class SdkRootWorld : public SdkShellWorld {
 protected:
  SdkRootWorld() {
    // Static state outlives a test's world, so it is cleared before anything is built; otherwise a
    // view mode left by the previous test could leak into this one.
    FlennCube::FlennCubeSDK::ResetStaticState();
    FlennCube::RegisterSdkShellComponents(registry);
    RegisterInputComponents(registry);

    world.CreateGameObject("FlennAndroidBridge")->AddComponent<FlennAndroidBridge>();
    engine::GameObject* cameraObject = world.CreateGameObject("ARCamera");
    // No field of the SDK component receives this camera, so the tag is the only thing here that
    // marks it as the main one.
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<engine::Camera>();

    engine::GameObject* canvasObject = world.CreateGameObject("SDKCanvas");
    canvasObject->AddComponent<engine::Canvas>();
    scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    menuHolder = UiObject("MenuCorner", canvasObject->transform());
    recordingHolder = UiObject("RecordingCorner", canvasObject->transform());
    engine::Transform* panel = UiObject("MenuPanel", canvasObject->transform());
    panelAnimator = panel->gameObject()->AddComponent<engine::Animator>();
    AddStates(*panelAnimator, {"Open", "Close"});
    // Slot0 to Slot3 are handed to allUIPositions in this same order, so an index from SlotOf is
    // also an index into the SDK's list.
    for (int i = 0; i < 4; ++i) slots.push_back(UiObject("Slot" + std::to_string(i), panel));
    // Parent for buttons that have no place in the menu yet; SlotOf gives -1 for them until they
    // are moved under a slot.
    engine::Transform* unplaced = UiObject("Unplaced", canvasObject->transform());
    flashlight = ButtonObject("Flashlight", unplaced);
    viewSwitch = ButtonObject("ViewSwitch", unplaced);
    headset = ButtonObject("HeadsetPicker", unplaced);
    recording = ButtonObject("Record", recordingHolder);
    menu = ButtonObject("MenuButton", menuHolder);
    toggle = menu->gameObject()->AddComponent<AnimationToggle>();
    // The menu button's animator is separate from the panel's. The two names given to the toggle
    // must match states added here, Opened and Closed, while the panel's states are Open and
    // Close.
    toggle->animator = menu->gameObject()->AddComponent<engine::Animator>();
    AddStates(*toggle->animator, {"Opened", "Closed"});
    toggle->animationOneName = "Opened";
    toggle->animationTwoName = "Closed";
    icon = viewSwitch->gameObject()->AddComponent<engine::Image>();
    prompt = world.CreateGameObject("RotatePhone");
    // Hidden from the start, so a test that finds the prompt active knows something switched it
    // on.
    prompt->SetActive(false);
    rig = world.CreateGameObject("HeadsetViewSetup");
    rig->SetLayer(29);

    sdkObject = world.CreateGameObject("FlennCubeSDK");
    // Must come before the components are added and their fields filled; switching the object off
    // afterwards would be too late to hold back the creation call.
    sdkObject->SetActive(false);
    conf = sdkObject->AddComponent<FlennConfigurationFile>();
    sdk = sdkObject->AddComponent<FlennCube::FlennCubeSDK>();
    sdk->headsetViewSetup = rig;
    sdk->videoTexture = material;
    sdk->canvasScaler = scaler;
    sdk->viewSwitchGraphic = icon;
    sdk->fullscreenSprite = fullscreenSprite;
    sdk->headsetViewSprite = headsetSprite;
    sdk->rotatePhoneGraphic = prompt;
    sdk->confFile = conf;
    for (engine::Transform* slot : slots) sdk->allUIPositions.emplace_back(slot);
    sdk->menuButton = menu;
    sdk->flashlightButton = flashlight;
    sdk->viewSwitchButton = viewSwitch;
    sdk->headsetCompatabilityButton = headset;
    sdk->recordingButton = recording;
    sdk->mainPanelAnimator = panelAnimator;
    sdk->menuButtonHandler = toggle;
  }

  // The root's creation call.
  void Activate() { sdkObject->SetActive(true); }
  // Creation, then the first frame (Initialize and OnInitializationComplete).
  void StartSdk() {
    // Settings that the creation call reads have to be in place by now; a change made between this
    // line and the step reaches only the first frame.
    Activate();
    world.Step();
  }

  engine::Transform* UiObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = world.CreateGameObject(name);
    go->transform()->SetParent(parent, false);
    go->AddComponent<engine::RectTransform>();
    // The transform is asked for again after the RectTransform is added, not kept from before, so
    // callers get the object's current one.
    return go->transform();
  }
  engine::Transform* ButtonObject(const std::string& name, engine::Transform* parent) {
    engine::Transform* t = UiObject(name, parent);
    t->gameObject()->AddComponent<engine::Button>();
    return t;
  }
  // Short states that only hold the scale, enough to tell which one played.
  static void AddStates(engine::Animator& animator, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      auto clip = std::make_shared<engine::AnimationClip>();
      clip->name = name;
      // Both keys, at 0 and 0.25, hold the value 1, so playing a state never changes how the
      // object looks.
      EXPECT_EQ(clip->AddTrack("", "localScale.x", {{0, 1}, {0.25f, 1}}), "");
      EXPECT_TRUE(animator.AddState(name, clip));
    }
  }
  static bool Interactable(engine::Transform* button) {
    // The object must carry a Button, as those from ButtonObject do; one made by UiObject alone
    // has none to read.
    return button->GetComponent<engine::Button>()->interactable;
  }
  // Which slot holds the button, or -1.
  int SlotOf(engine::Transform* button) const {
    // Only the direct parent counts: a button right under Slot2 gives 2, one nested deeper gives
    // -1.
    for (size_t i = 0; i < slots.size(); ++i)
      if (button->parent() == slots[i]) return static_cast<int>(i);
    return -1;
  }
  void GrantCamera(bool granted = true) {
    // Writes the state straight into the device plugin, with no request made. Passing false stores
    // Denied, which is not the same as leaving the permission untouched.
    platform->headlessDevicePlugin()->SetPermission(
        "CAMERA", granted ? engine::PermissionState::Granted : engine::PermissionState::Denied);
  }
  engine::SimulatedArTracker& tracker() { return *platform->simulatedArTracker(); }

  engine::Registry registry;
  // The pointers from here to sdk own nothing: the world owns the objects, so a pointer is no
  // longer usable once a test has destroyed its object.
  engine::Camera* camera = nullptr;
  engine::CanvasScaler* scaler = nullptr;
  engine::Transform* menuHolder = nullptr;
  engine::Transform* recordingHolder = nullptr;
  engine::Animator* panelAnimator = nullptr;
  std::vector<engine::Transform*> slots;
  engine::Transform *flashlight = nullptr, *viewSwitch = nullptr, *headset = nullptr, *recording = nullptr,
                    *menu = nullptr;
  AnimationToggle* toggle = nullptr;
  engine::Image* icon = nullptr;
  engine::GameObject* prompt = nullptr;
  engine::GameObject* rig = nullptr;
  engine::GameObject* sdkObject = nullptr;
  FlennConfigurationFile* conf = nullptr;
  FlennCube::FlennCubeSDK* sdk = nullptr;
  // Default initializers run before the constructor's body, which is why the body can already hand
  // the material and sprites to the SDK.
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
  // Two separate sprites of equal size, so a test tells which one the icon shows by comparing
  // pointers.
  std::shared_ptr<engine::Sprite> fullscreenSprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
  std::shared_ptr<engine::Sprite> headsetSprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
};

}  // namespace sdk_shell_test
