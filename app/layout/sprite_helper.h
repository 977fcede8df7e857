#pragma once
// One flat art layer of a page: this object scales the layer, its child "Sprite" draws it. The
// layer keeps two layouts of the sprite, one for the square frame of AR mode (the page on the
// cube) and one for the widescreen frame of 2D mode (the page on the phone screen).
//
// AR mode: the square layout, optionally framed by eight mirrored, darkened copies so the picture
// has no hard edge. 2D mode: the layer's own scale is squared (so a layer authored at 10 draws at
// 100) and the sprite blends between the two layouts by the screen's aspect ratio whenever that
// changes: square at 1:1, widescreen at 16:9, extrapolated beyond (the blend is not clamped).
// On an upright screen (taller than wide) the blend would run backwards past the square layout
// and push layers off the picture; there the layer takes the square layout (or its own portrait
// layout, when `portraitLayout` is set) scaled so that the square frame spans the screen's width
// (PortraitFrameScale): the picture takes the width and every layer stays where it sits on it.
//
// The layouts are scene data; the authoring switches below are kept so scenes load unchanged, but
// this build has no scene editor and nothing reads them at run time.
#include <memory>
#include <optional>

#include "app/story/savable.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"

class SpriteHelper : public engine::Behaviour {
  ENGINE_COMPONENT(SpriteHelper, engine::Behaviour)

 public:
  std::shared_ptr<engine::Sprite> sprite;
  float scale = 10;

 private:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::GameObject> spriteObj;

 public:
  bool mirrorSprite = true;
  // Authoring switches (no effect at run time).
  bool previewCamera = false;
  bool widescreenMode = false;
  bool resetToDefault = false;
  bool deriveWidescreenFromSquare = false;
  bool saveCurrent = false;
  engine::Vector3 widescreenPosition = engine::Vector3::zero();
  engine::Vector3 widescreenScale = engine::Vector3::one();
  engine::Vector3 squarePosition = engine::Vector3::zero();
  engine::Vector3 squareScale = engine::Vector3::one();
  // The layer's own layout for an upright screen, in the square layout's units.
  bool portraitLayout = false;
  engine::Vector3 portraitPosition = engine::Vector3::zero();
  engine::Vector3 portraitScale = engine::Vector3::one();

  // The blend factor per unit of aspect above 1, close to 1 / (16/9 - 1): 16:9 lands on the
  // widescreen layout up to rounding.
  static constexpr float kAspectBlend = 1.2858429f;
  // Offset of the mirrored copies from the sprite, in the sprite's own units.
  static constexpr float kMirrorOffset = 20.45f;
  static constexpr float kEdgeDarken = 0.8f;
  static constexpr float kCornerDarken = 0.6f;

  void Start() override;
  // The per-frame step: follows the screen's aspect ratio in 2D mode.
  void Update() override;

 private:
  void MirrorSprite();
  bool IsArMode();
  void LayOut2D();

  engine::Vector3 previousWidescreenPosition = engine::Vector3::zero();
  engine::Vector3 previousWidescreenScale = engine::Vector3::zero();
  engine::Vector3 previousSquarePosition = engine::Vector3::zero();
  engine::Vector3 previousSquareScale = engine::Vector3::zero();
  std::optional<Savable> arEnabled;
  float aspect = 1;
  float previousAspect = 1;
  // The layer's own scale as the content gave it, before 2D mode squared it.
  float authoredLayerScale_ = 1;
};
