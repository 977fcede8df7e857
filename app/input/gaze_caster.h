#pragma once
// Turns what the user looks at, or taps, into calls on GazeResponder components. Each frame it
// casts one physics ray (two in tapFirst and gazeFirst when the first one misses) and keeps track
// of one gazed object.
//
// In the headset view the ray is always the view ray (from this object along its forward axis,
// which the scene aligns with the AR camera), and a press anywhere on the screen is the trigger.
// In the fullscreen view the input mode picks the view ray, the ray through the touched point, or
// one then the other; a press over a UI element is not a trigger there (IsValidClick).
//
// The caster owns no responder: the gazed and pressed objects are weak references, so a destroyed
// object reads as none. A release always goes to the responder that was pressed, wherever the ray
// is by then. Calls into the reticle are made only while a reticle exists.
#include <string>

#include "app/input/gaze_responder.h"
#include "engine/core/engine.h"
#include "engine/math/ray.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

class GazeCaster : public engine::Behaviour {
  ENGINE_COMPONENT(GazeCaster, engine::Behaviour)

 public:
  enum class GazeModeEnum { tapFirst = 0, tapOnly = 1, gazeFirst = 2, gazeOnly = 3, hoverOnly = 4, off = 5 };

  static constexpr float kMaxRayDistance = 100000.0f;
  static constexpr float kDelayStartSeconds = 0.5f;

  static GazeCaster* instance() { return s_instance.get(); }

  engine::RaycastHit hit;                             // the latest ray cast's result
  int lMask = engine::Physics::kDefaultRaycastLayers;  // layers the ray tests
  GazeModeEnum currMode = GazeModeEnum::tapFirst;
  // The tag an object must carry to answer the tap ray; empty: every object answers.
  std::string tapInputIdentifier = "TapInput";

  GazeEvent OnGaze_Start;
  GazeEvent OnGaze_End;
  GazeEvent OnGaze_InputDown;
  GazeEvent OnGaze_InputUp;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool GetCurrentGazeState() const { return currentlyGazing; }
  engine::GameObject* gazedObject() const { return gazedObject_.get(); }
  GazeResponder* pressedResponder() const;
  bool isVRMode() const { return isVRMode_; }

  void SwapScreenViewMode(bool isVRModeTp);
  void ChangeInputMode(GazeModeEnum changeTo);
  void TriggerPressed();
  void TriggerReleased();
  // Whether this frame's press is not over a UI element.
  bool IsValidClick() const;
  // Deferred call: applies the scene's input mode once the reticle is up.
  void DelayStart();

 private:
  // resetOnMiss false: a second ray follows and decides the frame's gaze.
  bool TryGazeInput(bool resetOnMiss = true);
  bool TryTapInput(bool resetOnMiss = true);
  bool CheckRay(const engine::Ray& ray, bool isTapTp, bool resetOnMiss);
  void ResetGaze();
  GazeResponder* gazeResponder() const;
  void NotifyExit();

  bool currentlyGazing = false;
  bool isVRMode_ = false;
  bool listening_ = false;
  engine::Ref<engine::GameObject> gazedObject_;
  // The responder is a component of gazedObject_; kept as its component so that it reads as none
  // once destroyed.
  engine::Ref<engine::Component> gazeResponder_;
  engine::Ref<engine::Component> pressedObject_;

  static inline engine::Ref<GazeCaster> s_instance;
};
