#pragma once
// 2D mode: moves the page holder, the scene object the pages hang under. The holder follows a
// dragging finger, flies on a little after release, is pulled back to the centre, is nudged by the
// phone's gyroscope, and can be sent automatically toward a side (a tapped option text). The
// page's choice logic takes a side once the holder is far enough from the centre.
//
// After a page change the page shifts the holder across the centre and calls IgnoreTouch(): the
// finger is then ignored (the holder slides back to the centre) until the holder is within 1.5
// units of the centre, where the finger takes over again without a jump.
//
// States: touch control (_choice None) or an automatic move (_choice set), which ends by itself
// once it has run past its limit and then puts the holder on the opposite side.
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"

enum class ChoiceDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3, None = 4 };

class TouchTurner : public engine::Behaviour {
  ENGINE_COMPONENT(TouchTurner, engine::Behaviour)

 public:
  // The turner, set at its first frame; null once it is destroyed.
  static TouchTurner* Instance() { return s_instance.get(); }

 private:
  static inline engine::Ref<TouchTurner> s_instance;
  // Finger's world point minus the holder position, taken when a drag starts or while touches are
  // ignored.
  engine::Vector3 _offsetPoint;
  engine::Ref<engine::Camera> _cam;
  // Finger movement (pixels) in the last frame of the last drag: the fling.
  engine::Vector2 _lastKnownDelta;
  bool _ignoreTouch = false;
  // Decay of the fling after release: 0 full fling, 1 and above none.
  float _rubberBand = 0;
  engine::Gyroscope _gyro;
  ChoiceDirection _choice = ChoiceDirection::None;
  // Distance travelled by the automatic move.
  float _animProgress = 0;

 public:
  // Speed of the automatic move, units per second (a scene setting; 0 never moves).
  float AnimSpeed = 0;
  // This frame's gyroscope offset; also read by behaviours that compensate for it.
  engine::Vector3 gyroControlPos;

  void Start() override;
  void Update() override;

  // The finger is ignored until the holder is back near the centre. Called by the page change.
  void IgnoreTouch();
  // Sends the holder toward `choice`; ignored while an automatic move runs.
  void AutoMove(ChoiceDirection choice);

 private:
  friend struct TouchTurnerInternals;  // tests read the state below

  // Each returns the holder's next position, before the gyroscope offset.
  engine::Vector3 TouchControl();
  engine::Vector3 AutoControl();
  // The point under the finger on the plane z = -5 (for a camera looking along +z).
  engine::Vector3 FingerWorldPoint(const engine::Touch& touch) const;
};
