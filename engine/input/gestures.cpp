/*
 * Runs scripted taps, drags and key holds as small state machines that send input events over
 * several frames. The InputSource calls check their arguments and hand a gesture to Start, which
 * stores it with the finger or key it drives; OnPlatformEvents then steps it. The first Step sends
 * the touch or press, a later one the matching lift or release, and returning false ends the
 * gesture.
 */
#include "engine/input/gestures.h"

#include <cmath>
#include <memory>

namespace engine {

namespace {

// The slack with which a duration counts as reached, as for routines waiting for seconds: float
// frame times that should add up to a duration may fall short of it by rounding.
constexpr double kTimeSlack = 1e-6;

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class TapGesture final : public Gesture {
 public:
  TapGesture(int finger, Vector2 position) : finger_(finger), position_(position) {}
  bool Step(InputSource& source, float) override {
    if (!touched_) {
      touched_ = true;
      Send(source, {.kind = Kind::FingerDown, .id = finger_, .position = position_, .hasPosition = true});
      return true;
    }
    // Sent by the second Step whatever the frame time, because a finger may change state only once
    // per frame.
    Send(source, {.kind = Kind::FingerUp, .id = finger_, .position = position_, .hasPosition = true});
    return false;
  }

 private:
  int finger_;
  Vector2 position_;
  bool touched_ = false;
};

class DragGesture final : public Gesture {
 public:
  DragGesture(int finger, Vector2 from, Vector2 to, float seconds)
      : finger_(finger), from_(from), to_(to), seconds_(seconds) {}
  bool Step(InputSource& source, float deltaTime) override {
    if (!touched_) {
      touched_ = true;
      Send(source, {.kind = Kind::FingerDown, .id = finger_, .position = from_, .hasPosition = true});
      return true;
    }
    // Time counts from the touch, since the first Step returned before reaching this. From (0, 0)
    // to (100, 0) in 1 s with 0.25 s frames, the finger moves to x = 25, 50 and 75, then reaches
    // 100 and lifts.
    elapsed_ += deltaTime;
    // Also catches a duration of 0, which keeps the division below from having a zero divisor.
    if (elapsed_ + kTimeSlack >= seconds_) {
      Send(source, {.kind = Kind::FingerMove, .id = finger_, .position = to_, .hasPosition = true});
      Send(source, {.kind = Kind::FingerUp, .id = finger_, .position = to_, .hasPosition = true});
      return false;
    }
    float t = static_cast<float>(elapsed_ / seconds_);
    Send(source, {.kind = Kind::FingerMove, .id = finger_, .position = Vector2::Lerp(from_, to_, t),
                  .hasPosition = true});
    return true;
  }

 private:
  int finger_;
  Vector2 from_, to_;
  double seconds_;
  double elapsed_ = 0;
  bool touched_ = false;
};

class KeyHoldGesture final : public Gesture {
 public:
  KeyHoldGesture(std::string key, float seconds) : key_(std::move(key)), seconds_(seconds) {}
  bool Step(InputSource& source, float deltaTime) override {
    if (!pressed_) {
      pressed_ = true;
      Send(source, {.kind = Kind::KeyPress, .key = key_});
      return true;
    }
    elapsed_ += deltaTime;
    // A hold of 0 seconds still spans two steps, as the press step returned before this test.
    if (elapsed_ + kTimeSlack < seconds_) return true;
    Send(source, {.kind = Kind::KeyRelease, .key = key_});
    return false;
  }

 private:
  std::string key_;
  double seconds_;
  double elapsed_ = 0;
  bool pressed_ = false;
};

}  // namespace

bool InputSource::Start(std::unique_ptr<Gesture> gesture, int finger, std::string key) {
  gestures_.push_back(RunningGesture{std::move(gesture), finger, std::move(key)});
  return true;
}

bool InputSource::Tap(Vector2 position, int fingerId) {
  // Busy covers the finger as soon as Start has run; fingersAfterQueue_ learns of it only when the
  // first Step sends the touch. Both tests are needed.
  if (fingerId < 0 || !Finite(position) || Busy(fingerId) || fingersAfterQueue_.contains(fingerId)) return false;
  return Start(std::make_unique<TapGesture>(fingerId, position), fingerId, {});
}

bool InputSource::Drag(Vector2 from, Vector2 to, float seconds, int fingerId) {
  if (fingerId < 0 || !Finite(from) || !Finite(to) || !std::isfinite(seconds) || seconds < 0 || Busy(fingerId) ||
      fingersAfterQueue_.contains(fingerId))
    return false;
  return Start(std::make_unique<DragGesture>(fingerId, from, to, seconds), fingerId, {});
}

bool InputSource::HoldKey(std::string_view name, float seconds) {
  if (!IsKeyName(name) || !std::isfinite(seconds) || seconds < 0 || Busy(name) || keysAfterQueue_.contains(name))
    return false;
  // The finger -1 blocks no touch, since negative ids are refused when a finger goes down.
  return Start(std::make_unique<KeyHoldGesture>(std::string(name), seconds), -1, std::string(name));
}

}  // namespace engine
