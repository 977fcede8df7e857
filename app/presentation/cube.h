#pragma once
// The cube display of a page: the four option texts around the page, a flap and an arrow per
// side, optional live side arrows (hints), an iris that reveals the page, a black fade over it,
// and an option animation that plays once when the options first appear.
//
// The page drives it through `lockedOpen`, `openAmount` and the side texts and arrows; everything
// else is recomputed every frame from the angle of the cube to the camera (AR mode) or from the
// display's position on screen (2D mode, where the side texts are also pinned to the screen
// edges in the late update, and wrapped to the room the screen leaves them: the left and right
// texts to less than half its width each, so that on a narrow screen they never run into each
// other, the up and down texts to its whole width).
//
// Content requirements: every public reference except the four live side arrows is set in the
// cube resources. A missing one is reported once at the first frame and its part of the display
// is skipped, rather than taking the frame down.
#include <optional>
#include <string>

#include "app/presentation/anim_controller.h"
#include "app/story/savable.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/math/rect.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

class Cube : public engine::Behaviour {
  ENGINE_COMPONENT(Cube, engine::Behaviour)

 public:
  // --- The sides. Texts, flaps and arrows are settings of the resource; the renderers and flap
  // controllers are found at the first frame. ---
  engine::Ref<engine::TextMesh> upText, downText, leftText, rightText;
  engine::Ref<engine::MeshRenderer> upTextRend, downTextRend, leftTextRend, rightTextRend;
  engine::Ref<engine::GameObject> upFlap, downFlap, rightFlap, leftFlap;
  // Shown and hidden by the page's choice logic.
  engine::Ref<engine::GameObject> upArrow, downArrow, leftArrow, rightArrow;
  engine::Ref<engine::SpriteRenderer> upArrowSprite, downArrowSprite, leftArrowSprite, rightArrowSprite;

  // --- Angles to the camera's view axis, degrees; recomputed every frame. A small side angle
  // means that side has been turned toward the camera. ---
  float viewingAngle = 0;
  float leftViewingAngle = 90, rightViewingAngle = 90, upViewingAngle = 90, downViewingAngle = 90;

  // Options locked: texts and arrows hidden, flaps centred, iris opening. Set by the page.
  bool lockedOpen = false;
  // Seconds the iris takes to open while locked.
  float transitionDuration = 1;
  bool previousLocked = false;
  // How far the display is open, normally 0 to 1; keeps growing while locked (the page resets it
  // to 0 at every activation, so each page opens from black).
  float openAmount = 0;

  // Optional side hints; may be left unset.
  engine::Ref<engine::SpriteRenderer> liveSideArrowLeft, liveSideArrowRight, liveSideArrowUp,
      liveSideArrowDown;
  engine::Ref<AnimController> cubeIrisController;
  engine::Ref<AnimController> optionAnimController;
  // Enabled only while the option animation runs.
  engine::Ref<engine::Animator> optionAnimator;
  engine::Ref<engine::SpriteRenderer> blackFade;
  engine::Ref<AnimController> upFlapController, downFlapController, rightFlapController, leftFlapController;

  // Blend from centred flaps to angle-driven flaps once the option animation has played.
  float lerpAmt = 0;
  // The story variable "arEnabled" (1: AR mode), made at the first frame.
  std::optional<Savable> arEnabled;
  // 2D mode: screen width / height, and the thresholds of the opening.
  float aspect = 1;
  float horizontalEnable = 10;
  float verticalEnable = 5;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // Width of the text's longest line in the display's units (font advances at the text's size
  // and style, scaled by its character size, plus a margin). The lines are the text's laid-out
  // ones: its line feeds and, with a wrap width, its own breaks.
  float GetWidth(const engine::TextMesh& mesh);
  // AR mode: puts the left and right arrows just past the ends of their texts.
  void RunOnUnlock();
  // The opening, the iris, the fade, the flaps and the colours of texts, arrows and hints.
  void UpdateAnimations();

 private:
  bool IsArMode();
  void ReportMissingReferences() const;
  void PlaceHolders2D();
  // 2D mode: narrows each side text's wrap width to the room the screen leaves it (the up text to
  // `upShare` of the screen's width).
  void FitTexts2D(const engine::Camera& cam, float screenWidth, float upShare = 1);
  // AR mode: a side text (with its arrow) that would leave the screen is drawn at the screen's
  // edge instead, above the subtitle panel; its arrow moves with it and still points at its side.
  // Each frame starts again from where the resource put the side, so nothing drifts. What moves
  // is the display's own child that holds the text (a side, a flap), never anything above it.
  void KeepSidesOnScreen();
  // 2D mode on an upright screen: where the side texts go (see PlaceHolders2D).
  void PlaceHolders2DPortrait(const engine::Camera& cam, float w, float h, float p, const engine::Vector3& o,
                              const engine::Rect& safe);

  // The side texts' wrap widths as the resource gave them (0: none), taken at the first frame;
  // in 2D mode the screen may narrow them, never widen them.
  float authoredWrapUp = 0, authoredWrapDown = 0, authoredWrapLeft = 0, authoredWrapRight = 0;
  // AR mode: the side holders' local positions as the resource gave them (up, down, left, right).
  engine::Vector3 sideHomes_[4];
  bool sideHomesTaken_ = false;
  // 2D mode: the side holders' scales as the resource gave them (up, down, left, right).
  engine::Vector3 sideScales_[4];
  bool sideScalesTaken_ = false;
};
