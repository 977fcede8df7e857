#include "app/presentation/cube.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/presentation/arrow.h"
#include "app/presentation/screen_box.h"
#include "app/presentation/subtitles.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/utf8.h"

using engine::Color;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

// Texts and arrows draw above everything else in the black fade's sorting layer.
constexpr int kTopSortingOrder = 32767;
// Screen points of the 2D side texts lie this far in front of the camera.
constexpr float kTextDepth2D = 10;
// 2D: world units kept free between a side text and the screen edge or the screen's middle.
constexpr float kTextMargin2D = 0.5f;
// AR: the share of the screen's shorter side kept free between a side text and the screen's edge
// (rounded corners and a camera notch take about this much).
constexpr float kEdgeShare = 0.03f;
// 2D on an upright screen: the share of the screen's width the up text may take, centred.
constexpr float kUpShareUpright = 0.44f;

// The child of `root` that `c` lies under (null when it does not lie under `root`, or is `root`):
// what the display may move without moving anything outside it.
engine::Transform* ChildOfRootAbove(const engine::Component* c, const engine::Transform* root) {
  engine::Transform* t = c ? c->transform() : nullptr;
  while (t && t->parent() != root) t = t->parent();
  return t;
}

engine::Transform* Ancestor(const engine::Component* c, int levels) {
  engine::Transform* t = c ? c->transform() : nullptr;
  for (int i = 0; i < levels && t; ++i) t = t->parent();
  return t;
}

void SetAlpha(engine::SpriteRenderer* sprite, float alpha) {
  if (sprite) sprite->color = Color(1, 1, 1, alpha);
}

}  // namespace

bool Cube::IsArMode() {
  // Made at the first frame; also made here so calls from outside before it cannot miss it.
  if (!arEnabled) arEnabled.emplace("arEnabled", 1);
  return arEnabled->GetInt() == 1;
}

void Cube::Start() {
  arEnabled.emplace("arEnabled", 1);

  auto spriteOf = [](const engine::Ref<engine::GameObject>& go) {
    return engine::Ref<engine::SpriteRenderer>(go ? go->GetComponent<engine::SpriteRenderer>() : nullptr);
  };
  auto rendererOf = [](const engine::Ref<engine::TextMesh>& text) {
    return engine::Ref<engine::MeshRenderer>(text ? text->GetComponent<engine::MeshRenderer>() : nullptr);
  };
  upArrowSprite = spriteOf(upArrow);
  downArrowSprite = spriteOf(downArrow);
  leftArrowSprite = spriteOf(leftArrow);
  rightArrowSprite = spriteOf(rightArrow);
  upTextRend = rendererOf(upText);
  downTextRend = rendererOf(downText);
  leftTextRend = rendererOf(leftText);
  rightTextRend = rendererOf(rightText);

  for (auto* rend : {upTextRend.get(), downTextRend.get(), leftTextRend.get(), rightTextRend.get()}) {
    if (!rend) continue;
    rend->sortingOrder = kTopSortingOrder;
    if (blackFade) rend->sortingLayerName = blackFade->sortingLayerName;
  }
  for (auto* sprite :
       {upArrowSprite.get(), downArrowSprite.get(), leftArrowSprite.get(), rightArrowSprite.get()})
    if (sprite) sprite->sortingOrder = kTopSortingOrder;

  if (upText) authoredWrapUp = upText->wrapWidth;
  if (downText) authoredWrapDown = downText->wrapWidth;
  if (leftText) authoredWrapLeft = leftText->wrapWidth;
  if (rightText) authoredWrapRight = rightText->wrapWidth;

  auto controllerOf = [](const engine::Ref<engine::GameObject>& go) {
    return engine::Ref<AnimController>(go ? go->GetComponent<AnimController>() : nullptr);
  };
  upFlapController = controllerOf(upFlap);
  downFlapController = controllerOf(downFlap);
  rightFlapController = controllerOf(rightFlap);
  leftFlapController = controllerOf(leftFlap);

  ReportMissingReferences();
}

void Cube::ReportMissingReferences() const {
  const std::string where = gameObject()->name() + " (Cube): ";
  auto need = [&](bool present, const char* what) {
    if (!present) engine::Log::Error(where + what);
  };
  auto set = [](const auto& ref) { return ref.get() != nullptr; };
  need(set(upText) && set(upTextRend), "'upText' is missing or has no MeshRenderer");
  need(set(downText) && set(downTextRend), "'downText' is missing or has no MeshRenderer");
  need(set(leftText) && set(leftTextRend), "'leftText' is missing or has no MeshRenderer");
  need(set(rightText) && set(rightTextRend), "'rightText' is missing or has no MeshRenderer");
  need(set(upFlapController), "'upFlap' is missing or has no AnimController");
  need(set(downFlapController), "'downFlap' is missing or has no AnimController");
  need(set(leftFlapController), "'leftFlap' is missing or has no AnimController");
  need(set(rightFlapController), "'rightFlap' is missing or has no AnimController");
  need(set(upArrowSprite), "'upArrow' is missing or has no SpriteRenderer");
  need(set(downArrowSprite), "'downArrow' is missing or has no SpriteRenderer");
  need(set(leftArrowSprite), "'leftArrow' is missing or has no SpriteRenderer");
  need(set(rightArrowSprite), "'rightArrow' is missing or has no SpriteRenderer");
  need(set(cubeIrisController), "'cubeIrisController' is missing");
  need(set(optionAnimController), "'optionAnimController' is missing");
  need(set(optionAnimator), "'optionAnimator' is missing");
  need(set(blackFade), "'blackFade' is missing");
}

void Cube::Update() {
  if (previousLocked && !lockedOpen) RunOnUnlock();
  previousLocked = lockedOpen;

  // Without a main camera the angles keep their last values.
  if (engine::Camera* cam = engine::Camera::main()) {
    const Vector3 f = cam->transform()->forward();
    const engine::Transform* t = transform();
    viewingAngle = Vector3::Angle(f, t->forward());
    leftViewingAngle = Vector3::Angle(f, t->right());
    rightViewingAngle = Vector3::Angle(f, -t->right());
    upViewingAngle = Vector3::Angle(f, -t->up());
    downViewingAngle = Vector3::Angle(f, t->up());
  }

  UpdateAnimations();
}

float Cube::GetWidth(const engine::TextMesh& mesh) {
  for (char32_t ch : engine::DecodeUtf8(mesh.text))
    if (ch == U'\n') engine::Log::Info("successfully wrapped.");
  // The widest line as the text lays itself out, so that a text that also wraps at its own width
  // measures as the lines it shows. In local units, that is font pixels x characterSize / 10.
  float widest = 0;
  for (const auto& line : mesh.Layout().lines) widest = std::max(widest, line.width);
  return widest * 0.91f + 5;
}

void Cube::RunOnUnlock() {
  if (!IsArMode()) return;
  if (rightArrow && rightText)
    rightArrow->transform()->SetLocalPosition({0, GetWidth(*rightText) * 0.0087f, 0});
  if (leftArrow && leftText) leftArrow->transform()->SetLocalPosition({0, GetWidth(*leftText) * 0.0087f, 0});
}

void Cube::UpdateAnimations() {
  const float dt = world()->deltaTime();
  const bool ar = IsArMode();

  // 1. Opening.
  if (lockedOpen) {
    // Not bounded: the iris and fade values overshoot once the opening time has passed.
    openAmount += Mathf::Clamp01(dt / transitionDuration);
  } else if (ar) {
    // Fully open at 22.5 degrees off the view axis, closed at 67.5.
    openAmount = Mathf::Clamp01(2 * (1 - viewingAngle / 90) - 0.5f);
  } else {
    aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    horizontalEnable = verticalEnable * aspect;
    const Vector3 p = transform()->position();
    openAmount =
        Mathf::Clamp01(0.5f * std::min(horizontalEnable - std::fabs(p.x), verticalEnable - std::fabs(p.y)));
  }

  // 2. What follows the opening directly.
  Arrow::OpenAmount = openAmount;
  if (cubeIrisController) cubeIrisController->value = openAmount;
  if (blackFade) blackFade->color = Color(0, 0, 0, 1 - openAmount);

  // 3. Colour of texts and arrows.
  AnimController* flaps[] = {upFlapController.get(), downFlapController.get(), rightFlapController.get(),
                             leftFlapController.get()};
  Color c;
  if (lockedOpen) {
    c = Color(1, 1, 1, 0);
    for (AnimController* flap : flaps)
      if (flap) flap->value = 0.5f;
    lerpAmt = 0;
  } else {
    AnimController* optionAnim = optionAnimController.get();
    if (optionAnim && optionAnim->value < 1) {
      optionAnim->SetEnabled(true);
      if (optionAnimator) optionAnimator->SetEnabled(true);
      optionAnim->value += 0.666f * dt;
    } else {
      if (optionAnim) optionAnim->SetEnabled(false);
      if (optionAnimator) optionAnimator->SetEnabled(false);
      lerpAmt += 0.5f * dt;
      const float angles[] = {upViewingAngle, downViewingAngle, rightViewingAngle, leftViewingAngle};
      for (int i = 0; i < 4; ++i)
        if (flaps[i]) flaps[i]->value = Mathf::Lerp(0.5f, Mathf::Clamp(angles[i] / 180, 0.0f, 0.5f), lerpAmt);
    }

    float alpha;
    if (ar) {
      const float m = std::min({leftViewingAngle, rightViewingAngle, upViewingAngle, downViewingAngle});
      // Texts fade out as soon as a side turns within 40 degrees and are invisible within 20
      // (where the page takes the choice). Beyond 40 they show in full: the text's own alpha,
      // which the display never changes, a little over.
      if (m > 40)
        alpha = (upText ? upText->color.a : 1.0f) + 2 * dt;
      else
        alpha = (m - 20) / 20;
    } else {
      alpha = openAmount;
    }
    c = Color(1, 1, 1, alpha);
  }

  // 4. Apply it.
  for (auto* rend : {upTextRend.get(), downTextRend.get(), leftTextRend.get(), rightTextRend.get()})
    if (rend) rend->material()->color = c;
  for (auto* sprite :
       {upArrowSprite.get(), downArrowSprite.get(), leftArrowSprite.get(), rightArrowSprite.get()})
    if (sprite) sprite->color = c;

  // 5. Live side arrows: shown while a side has nothing to offer, brighter as it turns toward
  // the camera; once the side has an option they fade out.
  struct Hint {
    engine::SpriteRenderer* sprite;
    const engine::TextMesh* text;
    float angle;
  };
  const Hint hints[] = {{liveSideArrowLeft.get(), leftText.get(), leftViewingAngle},
                        {liveSideArrowRight.get(), rightText.get(), rightViewingAngle},
                        {liveSideArrowUp.get(), upText.get(), upViewingAngle},
                        {liveSideArrowDown.get(), downText.get(), downViewingAngle}};
  for (const Hint& hint : hints) {
    if (!hint.sprite) continue;
    const bool sideEmpty = !hint.text || hint.text->text.empty();
    if (lockedOpen || sideEmpty)
      SetAlpha(hint.sprite, 0.5f * (1 - hint.angle / 90));
    else
      SetAlpha(hint.sprite, hint.sprite->color.a - 0.5f * dt);
  }
}

void Cube::LateUpdate() {
  if (IsArMode()) {
    KeepSidesOnScreen();
    return;
  }
  PlaceHolders2D();
}

void Cube::KeepSidesOnScreen() {
  struct Side {
    engine::TextMesh* text;
    engine::MeshRenderer* rend;
    engine::GameObject* arrow;
    engine::SpriteRenderer* arrowSprite;
    Keep keepX, keepY;  // the edge kept when the text is larger than the screen
  };
  const Side sides[4] = {
      {upText.get(), upTextRend.get(), upArrow.get(), upArrowSprite.get(), Keep::Middle, Keep::High},
      {downText.get(), downTextRend.get(), downArrow.get(), downArrowSprite.get(), Keep::Middle, Keep::Low},
      {leftText.get(), leftTextRend.get(), leftArrow.get(), leftArrowSprite.get(), Keep::Low, Keep::Middle},
      {rightText.get(), rightTextRend.get(), rightArrow.get(), rightArrowSprite.get(), Keep::High, Keep::Middle}};
  if (!sideHomesTaken_) {
    for (int i = 0; i < 4; ++i)
      if (engine::Transform* holder = ChildOfRootAbove(sides[i].text, transform())) sideHomes_[i] = holder->localPosition();
    sideHomesTaken_ = true;
  }
  engine::Camera* cam = engine::Camera::main();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const float margin = kEdgeShare * std::min(w, h);
  // Within the safe area: a text drawn at the edge must not end up under a notch or a gesture bar.
  const engine::Rect safe = engine::Screen::safeArea();
  const ScreenBox room{safe.xMin() + margin, std::max(safe.yMin(), Subtitles::subtitleScreenPercentage * h) + margin,
                       safe.xMax() - margin, safe.yMax() - margin};
  for (int i = 0; i < 4; ++i) {
    const Side& side = sides[i];
    // The side's part of the display, which carries the text and its arrow.
    engine::Transform* holder = ChildOfRootAbove(side.text, transform());
    if (!holder) continue;
    holder->SetLocalPosition(sideHomes_[i]);
    if (!cam || !side.rend || side.text->text.empty() || room.width() <= 0 || room.height() <= 0) continue;
    ScreenBox box;
    if (!ScreenBoxOf(*side.rend, *cam, &box)) continue;
    if (side.arrow && side.arrowSprite && side.arrow->activeInHierarchy()) {
      ScreenBox arrowBox;
      if (ScreenBoxOf(*side.arrowSprite, *cam, &arrowBox)) box.Include(arrowBox);
    }
    const engine::Vector2 shift = ShiftInto(box, room, side.keepX, side.keepY);
    if (shift.x == 0 && shift.y == 0) continue;
    // The shift in pixels, as a move in the plane through the holder that faces the camera.
    const Vector3 at = cam->WorldToScreenPoint(holder->position());
    if (!(at.z > 0)) continue;
    const Vector3 moved = cam->ScreenToWorldPoint({at.x + shift.x, at.y + shift.y, at.z});
    holder->SetPosition(holder->position() + (moved - cam->ScreenToWorldPoint(at)));
  }
}

void Cube::PlaceHolders2D() {
  engine::Camera* cam = engine::Camera::main();
  engine::Transform* origin = Ancestor(leftText.get(), 4);
  if (!cam || !origin) return;
  const Vector3 o = origin->position();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float p = Subtitles::subtitleScreenPercentage;
  const engine::TextMesh* texts[4] = {upText.get(), downText.get(), leftText.get(), rightText.get()};
  if (!sideScalesTaken_) {
    for (int i = 0; i < 4; ++i)
      if (engine::Transform* holder = Ancestor(texts[i], 3)) sideScales_[i] = holder->localScale();
    sideScalesTaken_ = true;
  }
  // The texts at the scale the resource gives them, or on an upright screen a share of it.
  const float shrink = h > w ? w / h : 1;
  for (int i = 0; i < 4; ++i)
    if (engine::Transform* holder = Ancestor(texts[i], 3)) holder->SetLocalScale(sideScales_[i] * shrink);
  // The texts keep to the screen's safe area: clear of a notch at a side, of a notch or rounded
  // corners at the top, and (while the subtitle panel is down) of a gesture bar.
  const engine::Rect safe = engine::Screen::safeArea();
  if (h > w) {
    PlaceHolders2DPortrait(*cam, w, h, p, o, safe);
    return;
  }
  // Left and right halfway between the top of the subtitle panel and the top of the screen, up at
  // the top centre, down just above the subtitle panel.
  const float sideY = p * h * 0.5f + h * 0.5f;
  const float middle = (safe.xMin() + safe.xMax()) * 0.5f, bottom = std::max(p * h, safe.yMin());
  const struct {
    const engine::TextMesh* text;
    float x, y;
  } places[] = {{leftText.get(), safe.xMin(), sideY},
                {rightText.get(), safe.xMax(), sideY},
                {upText.get(), middle, safe.yMax()},
                {downText.get(), middle, bottom}};
  for (const auto& place : places) {
    engine::Transform* holder = Ancestor(place.text, 3);
    if (!holder) continue;
    holder->SetPosition(cam->ScreenToWorldPoint({place.x, place.y, kTextDepth2D}) + o);
  }
  FitTexts2D(*cam, safe.width);
}

void Cube::PlaceHolders2DPortrait(const engine::Camera& cam, float w, float h, float p, const Vector3& o,
                                  const engine::Rect& safe) {
  // The picture takes the screen's width (see PortraitFrameScale), so nothing fits beside it: the
  // left and right texts sit just under the frame at the screen's left and right edges, where the
  // arrows inside the frame point; up stays at the top centre and down above the subtitle panel.
  // The texts keep their size to the screen's shorter side, as everything else does (the view's
  // height is fixed by its angle, so PlaceHolders2D has scaled them by width / height).
  const float sideY = h * 0.5f - w * 0.5f - w * 0.08f;
  const float middle = (safe.xMin() + safe.xMax()) * 0.5f, bottom = std::max(p * h, safe.yMin());
  const struct {
    const engine::TextMesh* text;
    float x, y;
  } places[] = {{leftText.get(), safe.xMin(), sideY}, {rightText.get(), safe.xMax(), sideY},
                {upText.get(), middle, safe.yMax()}, {downText.get(), middle, bottom}};
  for (const auto& place : places) {
    engine::Transform* holder = Ancestor(place.text, 3);
    if (!holder) continue;
    holder->SetPosition(cam.ScreenToWorldPoint({place.x, place.y, kTextDepth2D}) + o);
  }
  // The top corners hold the story's buttons, side by side on an upright screen: the up text
  // keeps to the middle.
  FitTexts2D(cam, safe.width, kUpShareUpright);
}

void Cube::FitTexts2D(const engine::Camera& cam, float screenWidth, float upShare) {
  const float width = (cam.ScreenToWorldPoint({screenWidth, 0, kTextDepth2D}) -
                       cam.ScreenToWorldPoint({0, 0, kTextDepth2D})).magnitude();
  const struct {
    engine::TextMesh* text;
    float authored;
    float room;  // world units
  } sides[] = {{leftText.get(), authoredWrapLeft, width * 0.5f - 2 * kTextMargin2D},
               {rightText.get(), authoredWrapRight, width * 0.5f - 2 * kTextMargin2D},
               {upText.get(), authoredWrapUp, width * upShare - 2 * kTextMargin2D},
               {downText.get(), authoredWrapDown, width - 2 * kTextMargin2D}};
  for (const auto& side : sides) {
    if (!side.text) continue;
    // World units per font pixel, along the text's lines.
    const float unit = side.text->transform()->lossyScale().x * side.text->characterSize / engine::TextMesh::kPixelsPerUnit;
    if (!(unit > 0) || !(side.room > 0)) continue;
    const float fit = side.room / unit;
    side.text->wrapWidth = side.authored > 0 ? std::min(side.authored, fit) : fit;
  }
}
