#include "app/presentation/touch_turner.h"

#include <algorithm>

#include "engine/platform/screen.h"

using engine::Vector3;

namespace {

// Pixels of finger movement per unit of fling.
constexpr float kFlingPixelsPerUnit = 100;
// Share of the remaining distance to the centre taken per second.
constexpr float kCentringRate = 2;
// The fling is gone after 1 / kRubberBandRate seconds.
constexpr float kRubberBandRate = 5;
// Within this distance of the centre the finger takes over again.
constexpr float kTouchResumeRadius = 1.5f;
// Gyroscope rate (radians per second) per unit of offset, about y (x offset) and x (y offset).
constexpr float kGyroYDivisor = 25;
constexpr float kGyroXDivisor = -35;
// Just beyond the page's choice threshold (5.1 vertically, 5.1 x aspect horizontally), so an
// automatic move always crosses it.
constexpr float kAutoMoveLimit = 5.5f;

float Aspect() {
  return static_cast<float>(engine::Screen::width()) /
         static_cast<float>(std::max(1, engine::Screen::height()));
}

}  // namespace

void TouchTurner::Start() {
  s_instance = this;
  _cam = engine::Camera::main();
  _lastKnownDelta = engine::Vector2::zero();
  _gyro = engine::Input::gyro();
  _gyro.SetEnabled(true);
  _choice = ChoiceDirection::None;
  _animProgress = 0;
}

void TouchTurner::Update() {
  const Vector3 next = _choice == ChoiceDirection::None ? TouchControl() : AutoControl();
  const Vector3 rate = _gyro.rotationRate();
  gyroControlPos = Vector3(rate.y / kGyroYDivisor, rate.x / kGyroXDivisor, 0);
  // `next` comes from the current position, so gyroscope offsets add up from frame to frame while
  // the centring pull brings the holder back.
  transform()->SetPosition(next + gyroControlPos);
}

void TouchTurner::IgnoreTouch() { _ignoreTouch = true; }

void TouchTurner::AutoMove(ChoiceDirection choice) {
  if (_choice != ChoiceDirection::None) return;
  _choice = choice;
}

Vector3 TouchTurner::FingerWorldPoint(const engine::Touch& touch) const {
  const float depth = -5 - _cam->transform()->position().z;
  return _cam->ScreenToWorldPoint(Vector3(touch.position.x, touch.position.y, depth));
}

Vector3 TouchTurner::TouchControl() {
  const float dt = engine::Time::deltaTime();
  const Vector3 pos = transform()->position();

  // Without a camera no finger can be placed in the world: the holder behaves as untouched.
  if (engine::Input::touchCount() == 0 || !_cam) {
    const Vector3 fling(_lastKnownDelta.x / kFlingPixelsPerUnit, _lastKnownDelta.y / kFlingPixelsPerUnit, 0);
    Vector3 next = pos + Vector3::Lerp(fling, Vector3::zero(), _rubberBand);
    next = Vector3::Lerp(next, Vector3::zero(), kCentringRate * dt);
    _rubberBand += kRubberBandRate * dt;
    return next;
  }

  const engine::Touch touch = engine::Input::GetTouch(0);
  const Vector3 finger = FingerWorldPoint(touch);
  // Renewed every frame while ignored, so the finger takes over from wherever the holder is.
  if (touch.phase == engine::TouchPhase::Began || _ignoreTouch) _offsetPoint = finger - pos;

  Vector3 next;
  if (pos.magnitude() < kTouchResumeRadius) {
    _ignoreTouch = false;
    next = finger - _offsetPoint;
  } else if (_ignoreTouch) {
    next = Vector3::Lerp(pos, Vector3::zero(), kCentringRate * dt);
  } else {
    next = finger - _offsetPoint;
  }

  if (touch.phase == engine::TouchPhase::Ended) {
    _lastKnownDelta = touch.deltaPosition;
    _rubberBand = 0;
  }
  return next;
}

Vector3 TouchTurner::AutoControl() {
  _ignoreTouch = true;

  Vector3 direction = Vector3::zero();
  float limit = kAutoMoveLimit;
  switch (_choice) {
    case ChoiceDirection::Up:
      direction = Vector3::down();
      break;
    case ChoiceDirection::Down:
      direction = Vector3::up();
      break;
    case ChoiceDirection::Left:
      direction = Vector3::right();
      limit = Aspect() * kAutoMoveLimit;
      break;
    case ChoiceDirection::Right:
      direction = Vector3::left();
      limit = Aspect() * kAutoMoveLimit;
      break;
    case ChoiceDirection::None:
      break;
  }

  if (_animProgress > limit) {
    // Done: the holder jumps to the opposite side and the centring pull brings it back.
    _choice = ChoiceDirection::None;
    _animProgress = 0;
    return direction * -limit;
  }
  _animProgress += engine::Time::deltaTime() * AnimSpeed;
  return direction * _animProgress;
}
