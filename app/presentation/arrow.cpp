#include "app/presentation/arrow.h"

#include "app/presentation/arrow_controller.h"
#include "app/presentation/subtitles.h"
#include "engine/platform/screen.h"

using engine::Vector3;

float Arrow::OpenAmount = 0;

namespace {

// The farthest copy goes this share of the way from the base arrow to the screen edge.
constexpr float kTrailReach = 0.4f;

}  // namespace

void Arrow::Start() {
  _cam = engine::Camera::main();
  const int amount = ArrowController::ArrowAmt;
  _arrowRatio = amount > 0 ? static_cast<float>(Number) / static_cast<float>(amount) : 0.0f;
  // The base arrow stays invisible; its copies draw the trail.
  if (Number == 0)
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
  _sr = GetComponent<engine::SpriteRenderer>();
}

void Arrow::UpdatePosition() {
  if (Number == 0 || !BaseArrow) return;
  if (_sr) _sr->color = engine::Color(1, 1, 1, _arrowRatio * OpenAmount);
  engine::Camera* cam = _cam.get();
  if (!cam) return;

  const Vector3 base = BaseArrow->transform()->position();
  const Vector3 s = cam->WorldToScreenPoint(base);
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  const float subtitleShare = Subtitles::subtitleScreenPercentage;

  // The screen edge of the side, at the base arrow's depth. An edge behind the base arrow (the
  // base already past it) gives no trail: the copies sit on the base arrow.
  Vector3 target;
  bool behind = false;
  switch (Direction) {
    case ArrowDirection::Up:
      target = cam->ScreenToWorldPoint(Vector3(s.x, height - ArrowPadding, s.z));
      behind = target.y < base.y;
      break;
    case ArrowDirection::Right:
      target = cam->ScreenToWorldPoint(Vector3(width - ArrowPadding, s.y, s.z));
      behind = target.x < base.x;
      break;
    case ArrowDirection::Down:
      // Above the subtitle panel.
      target = cam->ScreenToWorldPoint(Vector3(s.x, ArrowPadding + subtitleShare * height, s.z));
      behind = target.y > base.y;
      break;
    case ArrowDirection::Left:
      target = cam->ScreenToWorldPoint(Vector3(ArrowPadding, s.y, s.z));
      behind = target.x > base.x;
      break;
  }
  if (behind) target = base;
  transform()->SetPosition(Vector3::Lerp(base, target, _arrowRatio * kTrailReach));
}
