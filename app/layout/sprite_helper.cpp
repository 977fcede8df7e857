#include "app/layout/sprite_helper.h"

#include <cmath>
#include <vector>

#include "app/layout/portrait_frame.h"
#include "engine/platform/screen.h"

using engine::Vector3;

namespace {

struct MirrorTile {
  Vector3 position;
  bool invertFlipX;
  bool invertFlipY;
  float darken;
};

// Row by row from the top left: edge neighbours mirror across the shared edge, corners both ways.
constexpr float kOff = SpriteHelper::kMirrorOffset;
constexpr float kEdge = SpriteHelper::kEdgeDarken;
constexpr float kCorner = SpriteHelper::kCornerDarken;
constexpr MirrorTile kTiles[8] = {
    {{-kOff, kOff, 0}, true, true, kCorner},  {{0, kOff, 0}, false, true, kEdge},
    {{kOff, kOff, 0}, true, true, kCorner},   {{-kOff, 0, 0}, true, false, kEdge},
    {{kOff, 0, 0}, true, false, kEdge},       {{-kOff, -kOff, 0}, true, true, kCorner},
    {{0, -kOff, 0}, false, true, kEdge},      {{kOff, -kOff, 0}, true, true, kCorner},
};

// Width over height of the screen now; 1 for a screen that reports no height, so a broken screen
// service leaves the layout square instead of dividing by zero.
float ScreenAspect() {
  int h = engine::Screen::height();
  return h > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(h) : 1.0f;
}

}  // namespace

bool SpriteHelper::IsArMode() {
  if (!arEnabled) arEnabled.emplace("arEnabled", 1);
  return arEnabled->GetInt() == 1;
}

void SpriteHelper::Start() {
  engine::Transform* child = transform()->Find("Sprite");
  spriteObj = child ? child->gameObject() : nullptr;
  spriteRenderer = child ? child->GetComponent<engine::SpriteRenderer>() : nullptr;
  arEnabled.emplace("arEnabled", 1);
  if (!spriteObj) {
    engine::Log::Error("SpriteHelper on '" + gameObject()->name() +
                       "' has no child named 'Sprite'; the layer is left as it is");
    return;
  }

  MirrorSprite();

  engine::Transform* spriteTransform = spriteObj->transform();
  if (IsArMode()) {
    spriteTransform->SetLocalPosition(squarePosition);
    spriteTransform->SetLocalScale(squareScale);
  } else {
    spriteTransform->SetLocalPosition(widescreenPosition);
    spriteTransform->SetLocalScale(widescreenScale);
    Vector3 own = transform()->localScale();
    authoredLayerScale_ = own.x;
    transform()->SetLocalScale(Vector3::Scale(own, own));
  }
}

void SpriteHelper::MirrorSprite() {
  if (!IsArMode() || !mirrorSprite) return;
  engine::Transform* source = spriteObj->transform();
  // Only a sprite at its authored AR placement (half size, centred) is framed; any other layout
  // means the layer is deliberately offset and copies would land in the wrong place.
  if (source->localScale() != Vector3(0.5f, 0.5f, 0.5f)) return;
  if (source->localPosition().x != 0 || source->localPosition().y != 0) return;

  // All copies are made before any is parented, so no copy contains another.
  std::vector<engine::GameObject*> copies;
  for (int i = 0; i < 8; ++i) copies.push_back(world()->Instantiate(*spriteObj));

  for (int i = 0; i < 8; ++i) {
    engine::GameObject* copy = copies[i];
    if (!copy) continue;
    const MirrorTile& tile = kTiles[i];
    copy->transform()->SetParent(source, false);
    copy->transform()->SetLocalPosition(tile.position);
    copy->transform()->SetLocalScale(Vector3::one());
    copy->transform()->SetLocalRotation(engine::Quaternion::identity());
    if (auto* renderer = copy->GetComponent<engine::SpriteRenderer>()) {
      if (tile.invertFlipX) renderer->flipX = !renderer->flipX;
      if (tile.invertFlipY) renderer->flipY = !renderer->flipY;
      renderer->color.r *= tile.darken;
      renderer->color.g *= tile.darken;
      renderer->color.b *= tile.darken;
    }
  }
}

void SpriteHelper::Update() {
  aspect = ScreenAspect();
  if (spriteObj && aspect != previousAspect && !IsArMode()) LayOut2D();
  previousAspect = aspect;
}

void SpriteHelper::LayOut2D() {
  engine::Transform* spriteTransform = spriteObj->transform();
  if (aspect < 1) {
    // On the cube the layer's layout sits under its own scale; in 2D that scale is squared, so
    // the layout is divided by it once to land where it would on a square frame.
    const float layer = authoredLayerScale_ != 0 && std::isfinite(authoredLayerScale_) ? authoredLayerScale_ : 1;
    const float s = PortraitFrameScale(*transform()) / layer;
    spriteTransform->SetLocalPosition((portraitLayout ? portraitPosition : squarePosition) * s);
    spriteTransform->SetLocalScale((portraitLayout ? portraitScale : squareScale) * s);
    return;
  }
  float k = (aspect - 1) * kAspectBlend;
  spriteTransform->SetLocalPosition(squarePosition * (1 - k) + widescreenPosition * k);
  spriteTransform->SetLocalScale(squareScale * (1 - k) + widescreenScale * k);
}
