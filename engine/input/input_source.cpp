/*
 * Turns queued input events into the state of one frame. Each public call checks its event against
 * the after-queue sets, which tell where things stand once all that is queued has been applied,
 * and hands it to Enqueue. Once per frame OnPlatformEvents clears the previous edges, steps the
 * gestures, runs the queue through Apply and then works out how far each touch moved. The getters
 * read only what that step left behind, so an event sent mid-frame shows at the next step at the
 * earliest.
 */
#include "engine/input/input_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/gestures.h"

namespace engine {

namespace {

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool ValidButton(int button) { return button >= 0 && button < 3; }

}  // namespace

InputSource::InputSource() = default;
InputSource::~InputSource() = default;

InputSource* InputSource::Current() {
  Platform* platform = Platform::Current();
  return platform ? &Of(*platform) : nullptr;
}

// ---------------------------------------------------------------- events in

bool InputSource::Busy(int fingerId) const {
  return std::any_of(gestures_.begin(), gestures_.end(), [&](const RunningGesture& g) { return g.finger == fingerId; });
}

bool InputSource::Busy(std::string_view key) const {
  return std::any_of(gestures_.begin(), gestures_.end(), [&](const RunningGesture& g) { return g.key == key; });
}

// Records the event's outcome at once, long before Apply sees it, so the next call is checked
// against it: press, release and press of "a" within one frame are all accepted and then show over
// three frames. Nothing is checked here; a mouse button id must already be 0..2, as it indexes an
// array.
void InputSource::Enqueue(Event event) {
  switch (event.kind) {
    case Kind::KeyPress: keysAfterQueue_.insert(event.key); break;
    case Kind::KeyRelease: keysAfterQueue_.erase(event.key); break;
    case Kind::FingerDown: fingersAfterQueue_.insert(event.id); break;
    case Kind::FingerUp:
    case Kind::FingerCancel: fingersAfterQueue_.erase(event.id); break;
    case Kind::MouseDown: mouseAfterQueue_[event.id] = true; break;
    case Kind::MouseUp: mouseAfterQueue_[event.id] = false; break;
    case Kind::FingerMove:
    case Kind::MouseMove:
    case Kind::Gyro: break;
  }
  // The move comes last because the switch above still reads the event's key.
  queue_.push_back(std::move(event));
}

bool InputSource::PressKey(std::string_view name) {
  // Tested against the state after the queue, not keysHeld_: a key still held may be pressed again
  // once its release is queued.
  if (!IsKeyName(name) || Busy(name) || keysAfterQueue_.contains(name)) return false;
  Enqueue({.kind = Kind::KeyPress, .key = std::string(name)});
  return true;
}

bool InputSource::ReleaseKey(std::string_view name) {
  if (!IsKeyName(name) || Busy(name) || !keysAfterQueue_.contains(name)) return false;
  Enqueue({.kind = Kind::KeyRelease, .key = std::string(name)});
  return true;
}

bool InputSource::PointerDown(int fingerId, Vector2 position) {
  // -1 stands for "no primary finger", so a negative id must not get in. The other finger calls
  // need no such test, since they demand a finger that is already down.
  if (fingerId < 0 || !Finite(position) || Busy(fingerId) || fingersAfterQueue_.contains(fingerId)) return false;
  Enqueue({.kind = Kind::FingerDown, .id = fingerId, .position = position, .hasPosition = true});
  return true;
}

bool InputSource::PointerMove(int fingerId, Vector2 position) {
  if (!Finite(position) || Busy(fingerId) || !fingersAfterQueue_.contains(fingerId)) return false;
  Enqueue({.kind = Kind::FingerMove, .id = fingerId, .position = position, .hasPosition = true});
  return true;
}

bool InputSource::PointerUp(int fingerId) {
  if (Busy(fingerId) || !fingersAfterQueue_.contains(fingerId)) return false;
  // Without hasPosition, Apply leaves the touch where it last was.
  Enqueue({.kind = Kind::FingerUp, .id = fingerId});
  return true;
}

bool InputSource::PointerUp(int fingerId, Vector2 position) {
  if (!Finite(position) || Busy(fingerId) || !fingersAfterQueue_.contains(fingerId)) return false;
  Enqueue({.kind = Kind::FingerUp, .id = fingerId, .position = position, .hasPosition = true});
  return true;
}

bool InputSource::PointerCancel(int fingerId) {
  if (Busy(fingerId) || !fingersAfterQueue_.contains(fingerId)) return false;
  Enqueue({.kind = Kind::FingerCancel, .id = fingerId});
  return true;
}

bool InputSource::MouseDown(int button, Vector2 position) {
  // ValidButton has to come first: it guards the array index at the end of the condition.
  if (!ValidButton(button) || !Finite(position) || mouseAfterQueue_[button]) return false;
  Enqueue({.kind = Kind::MouseDown, .id = button, .position = position, .hasPosition = true});
  return true;
}

bool InputSource::MouseUp(int button, Vector2 position) {
  if (!ValidButton(button) || !Finite(position) || !mouseAfterQueue_[button]) return false;
  Enqueue({.kind = Kind::MouseUp, .id = button, .position = position, .hasPosition = true});
  return true;
}

bool InputSource::MouseMove(Vector2 position) {
  if (!Finite(position)) return false;
  Enqueue({.kind = Kind::MouseMove, .position = position, .hasPosition = true});
  return true;
}

bool InputSource::SetGyroRate(Vector3 radiansPerSecond) {
  if (!Finite(radiansPerSecond)) return false;
  Enqueue({.kind = Kind::Gyro, .rate = radiansPerSecond});
  return true;
}

// ---------------------------------------------------------------- this frame

bool InputSource::GetKey(std::string_view name) const { return keysHeld_.contains(name); }
bool InputSource::GetKeyDown(std::string_view name) const { return keysDown_.contains(name); }
bool InputSource::GetKeyUp(std::string_view name) const { return keysUp_.contains(name); }

bool InputSource::GetMouseButton(int button) const {
  if (!ValidButton(button)) return false;
  if (mouseHeld_[button]) return true;
  if (button != 0 || primaryFinger_ < 0) return false;
  // A finger's hold on button 0 is derived from its touch rather than stored in mouseHeld_. In the
  // frame of the lift the touch is still listed, but the button already reads as up.
  for (const Touch& t : touches_)
    if (t.fingerId == primaryFinger_) return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  return false;
}

bool InputSource::GetMouseButtonDown(int button) const { return ValidButton(button) && mouseDown_[button]; }
bool InputSource::GetMouseButtonUp(int button) const { return ValidButton(button) && mouseUp_[button]; }

void InputSource::ReportUnknownKey(std::string_view name) {
  if (reportedUnknownKeys_.insert(std::string(name)).second)
    Log::Error("Input: unknown key name \"" + std::string(name) + "\"");
}

// At most one entry matches, because a finger that lifts cannot touch again before its ended entry
// has been removed. The pointer is good only until touches_ next grows or shrinks.
Touch* InputSource::FindTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputSource::Apply(const Event& e) {
  switch (e.kind) {
    case Kind::KeyPress:
      keysHeld_.insert(e.key);
      keysDown_.insert(e.key);
      break;
    case Kind::KeyRelease:
      keysHeld_.erase(e.key);
      keysUp_.insert(e.key);
      break;
    case Kind::FingerDown:
      touches_.push_back(Touch{e.id, TouchPhase::Began, e.position, Vector2::zero()});
      // Kept index for index with touches_; the movement loop in OnPlatformEvents relies on it.
      previousPositions_.push_back(e.position);
      // A second finger never takes over from the first, not even after the first lifts; only a
      // new touch can become primary. primaryFinger_ is cleared at the start of the frame after
      // the lift, so a finger landing in the lift's own frame does not qualify.
      if (primaryFinger_ < 0) {
        primaryFinger_ = e.id;
        mouseDown_[0] = true;
        mousePosition_ = e.position;
      }
      break;
    case Kind::FingerMove:
      if (Touch* t = FindTouch(e.id)) {
        t->position = e.position;
        if (e.id == primaryFinger_) mousePosition_ = e.position;
      }
      break;
    case Kind::FingerUp:
    case Kind::FingerCancel:
      if (Touch* t = FindTouch(e.id)) {
        t->phase = e.kind == Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        // Set before mousePosition_ copies it below. A touch at (10, 10) lifted at (14, 10) is
        // thus Ended with a movement of (4, 0).
        if (e.hasPosition) t->position = e.position;
        if (e.id == primaryFinger_) {
          mouseUp_[0] = true;
          mousePosition_ = t->position;
        }
      }
      break;
    case Kind::MouseDown:
      mouseHeld_[e.id] = true;
      mouseDown_[e.id] = true;
      mousePosition_ = e.position;
      break;
    case Kind::MouseUp:
      mouseHeld_[e.id] = false;
      mouseUp_[e.id] = true;
      mousePosition_ = e.position;
      break;
    case Kind::MouseMove: mousePosition_ = e.position; break;
    case Kind::Gyro: gyroRate_ = e.rate; break;
  }
}

void InputSource::DropWhilePaused() {
  // The gyroscope's rate is a level, not an event: the latest one holds on.
  for (const Event& e : queue_)
    if (e.kind == Kind::Gyro) gyroRate_ = e.rate;
  queue_.clear();
  // Running gestures are discarded without another step, so they send no closing lift or release.
  gestures_.clear();
  touches_.clear();
  previousPositions_.clear();
  primaryFinger_ = -1;
  keysHeld_.clear();
  keysDown_.clear();
  // What was held disappears without an up edge. mousePosition_ and gyroEnabled_ are left as they
  // are.
  keysUp_.clear();
  std::fill(std::begin(mouseHeld_), std::end(mouseHeld_), false);
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  // The after-queue state must be emptied along with the held state; otherwise a key held on
  // entering the pause would be refused as already down afterwards.
  keysAfterQueue_.clear();
  fingersAfterQueue_.clear();
  std::fill(std::begin(mouseAfterQueue_), std::end(mouseAfterQueue_), false);
}

void InputSource::OnPlatformEvents(float deltaTime) {
  if (const World* world = World::Current(); world && world->paused()) {
    DropWhilePaused();
    return;
  }
  // Last frame's ended touches leave; the primary finger with them.
  for (size_t i = touches_.size(); i-- > 0;) {
    if (touches_[i].phase != TouchPhase::Ended && touches_[i].phase != TouchPhase::Canceled) continue;
    if (touches_[i].fingerId == primaryFinger_) primaryFinger_ = -1;
    // Walking from the back keeps the indices still to be visited valid. previousPositions_ is not
    // trimmed here, as it is rebuilt below.
    touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  keysDown_.clear();
  keysUp_.clear();
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  previousPositions_.clear();
  for (Touch& t : touches_) {
    previousPositions_.push_back(t.position);
    // Provisional: Apply may end the touch, and the last loop turns it into Moved if its position
    // changed.
    t.phase = TouchPhase::Stationary;
  }

  for (size_t i = 0; i < gestures_.size();) {
    // Gestures send into the same queue, behind the events already waiting, and before it is
    // drained, so their events can still apply in this frame.
    if (gestures_[i].gesture->Step(*this, deltaTime)) {
      ++i;
    } else {
      gestures_.erase(gestures_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // Apply in order; a key, finger or the mouse that already changed this frame keeps the rest of
  // its events (and they keep their order) for the next frame.
  auto identity = [](const Event& e) -> std::string {
    switch (e.kind) {
      case Kind::KeyPress:
      // The prefix keeps key "1" ("k1") apart from finger 1 ("f1").
      case Kind::KeyRelease: return "k" + e.key;
      case Kind::FingerDown:
      case Kind::FingerMove:
      case Kind::FingerUp:
      case Kind::FingerCancel: return "f" + std::to_string(e.id);
      case Kind::MouseDown:
      case Kind::MouseUp:
      // All buttons share one identity with the pointer, so left and right pressed together go
      // down in two successive frames.
      case Kind::MouseMove: return "m";
      case Kind::Gyro: return "g";
    }
    return {};
  };
  // Moves and gyro rates do not use up the frame's one change. Several moves apply together and
  // the last one wins, and a lift sent after them still lands in the same frame.
  auto isChange = [](Kind k) { return k != Kind::FingerMove && k != Kind::MouseMove && k != Kind::Gyro; };
  std::set<std::string> changed, waiting;
  std::vector<Event> later;
  for (Event& e : queue_) {
    std::string id = identity(e);
    // Down, move and up of finger 0 sent together: the down applies now and the other two wait;
    // next frame the move applies, then the up. Events of other identities pass the waiting ones,
    // so order holds only within an identity.
    if (waiting.contains(id) || changed.contains(id)) {
      waiting.insert(id);
      later.push_back(std::move(e));
      continue;
    }
    Apply(e);
    if (isChange(e.kind)) changed.insert(id);
  }
  // The after-queue sets need no update, since they already count the events held back.
  queue_ = std::move(later);

  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    if (t.phase == TouchPhase::Began) continue;
    t.deltaPosition = t.position - previousPositions_[i];
    // Only the net movement counts: a finger that moved away and back within one frame stays
    // Stationary. Ended and Canceled touches get their movement too but keep their phase.
    if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2::zero()) t.phase = TouchPhase::Moved;
  }
}

}  // namespace engine
