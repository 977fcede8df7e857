#pragma once
// The input of one app run. A front end or a headless script puts events in at any time; at frame
// step 2 (OnPlatformEvents) the events that arrived since the previous frame become this frame's
// state, which the Input facade reads.
//
// Frame rules (deterministic):
// - Edges (key down/up, mouse button down/up, touch Began/Ended/Canceled) are visible in exactly
//   one frame: the first step 2 after the event arrived.
// - Each key, each finger and the mouse change state at most once per frame. A later press,
//   release, touch or lift of the same one (and any move after such a change) waits for the next
//   frame, in order. So a down and an up sent together show as down in one frame and up in the
//   next, and no edge is ever lost or merged.
// - deltaPosition is the movement since the previous frame. A touch that did not move is
//   Stationary; an Ended or Canceled touch is still listed in that frame and gone in the next.
// - Touches are listed in the order they began.
// - The gyroscope rate holds from the frame after it was set until it is set again.
// - While the app is paused nothing reaches it: at each step in background every event that
//   arrived is dropped and so is what was held (keys, fingers, buttons, running gestures), so the
//   app comes back to no touches and no keys; lifts and moves of what was held then are refused.
//
// Event calls return false, changing nothing, when the event is impossible: an unknown key name,
// a finger that is already down (or not down), a finger or key that a running gesture drives, a
// position that is not finite, a mouse button outside 0..2, a negative or non-finite duration.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace engine {

class Gesture;

class InputSource final : public PlatformService {
 public:
  InputSource();
  ~InputSource() override;

  // The source of Platform::Current(), made on first use; null when no platform runs.
  static InputSource* Current();
  static InputSource& Of(Platform& platform) { return platform.Service<InputSource>(); }

  // --- events in ---
  bool PressKey(std::string_view name);
  bool ReleaseKey(std::string_view name);
  // A finger touches, moves, lifts (where it is, or at `position`) or is cancelled by the system.
  bool PointerDown(int fingerId, Vector2 position);
  bool PointerMove(int fingerId, Vector2 position);
  bool PointerUp(int fingerId);
  bool PointerUp(int fingerId, Vector2 position);
  bool PointerCancel(int fingerId);
  // A mouse (desktop): buttons 0..2 and the pointer position; no touches.
  bool MouseDown(int button, Vector2 position);
  bool MouseUp(int button, Vector2 position);
  bool MouseMove(Vector2 position);
  bool SetGyroRate(Vector3 radiansPerSecond);

  // --- scripted gestures, stepped at step 2 of each frame ---
  // Touch in one frame, lift in the next, at `position`.
  bool Tap(Vector2 position, int fingerId = 0);
  // Touch at `from` in one frame; in each later frame move along the straight line to `to` by the
  // time passed since the touch (seconds / frame time moves); in the frame that reaches `to` the
  // finger also lifts, so that frame's touch is Ended at `to` with the last step as its movement.
  bool Drag(Vector2 from, Vector2 to, float seconds, int fingerId = 0);
  // Press now; release in the first frame at which `seconds` have passed since the press frame.
  bool HoldKey(std::string_view name, float seconds);

  // --- this frame's state ---
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector3 mousePosition() const { return Vector3(mousePosition_.x, mousePosition_.y, 0.0f); }
  bool gyroEnabled() const { return gyroEnabled_; }
  void SetGyroEnabled(bool enabled) { gyroEnabled_ = enabled; }
  Vector3 gyroRotationRate() const { return gyroEnabled_ ? gyroRate_ : Vector3(0, 0, 0); }

  void OnPlatformEvents(float deltaTime) override;

  // Logs an unknown key name the first time it is read (the facade calls it).
  void ReportUnknownKey(std::string_view name);

 private:
  friend class Gesture;
  enum class Kind { KeyPress, KeyRelease, FingerDown, FingerMove, FingerUp, FingerCancel, MouseDown, MouseUp,
                    MouseMove, Gyro };
  struct Event {
    Kind kind;
    std::string key;  // keys
    int id = 0;       // finger id or mouse button
    Vector2 position;
    bool hasPosition = false;
    Vector3 rate;
  };

  void Enqueue(Event event);
  void DropWhilePaused();
  void Apply(const Event& event);
  Touch* FindTouch(int fingerId);
  bool Busy(int fingerId) const;
  bool Busy(std::string_view key) const;

  // What every queued event adds up to: the state the next frames will reach. Calls are checked
  // against it, so a script cannot lift a finger it never put down.
  std::set<std::string, std::less<>> keysAfterQueue_;
  std::set<int> fingersAfterQueue_;
  bool mouseAfterQueue_[3] = {false, false, false};

  std::vector<Event> queue_;
  struct RunningGesture {
    std::unique_ptr<Gesture> gesture;
    int finger = -1;  // the finger or key it drives
    std::string key;
  };
  bool Start(std::unique_ptr<Gesture> gesture, int finger, std::string key);
  std::vector<RunningGesture> gestures_;

  // This frame.
  std::vector<Touch> touches_;
  std::vector<Vector2> previousPositions_;  // per touch, where it was at the previous frame
  int primaryFinger_ = -1;
  std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
  bool mouseHeld_[3] = {false, false, false};
  bool mouseDown_[3] = {false, false, false};
  bool mouseUp_[3] = {false, false, false};
  Vector2 mousePosition_;
  bool gyroEnabled_ = false;
  Vector3 gyroRate_;

  std::set<std::string, std::less<>> reportedUnknownKeys_;
};

}  // namespace engine
