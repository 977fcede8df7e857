#include "app/presentation/cube_turner.h"

#include "engine/input/input.h"

using engine::Vector3;

namespace {

// AR jitter: grows by this step each frame and restarts past the maximum.
constexpr float kJitterStep = 0.0001f;
constexpr float kJitterMax = 0.001f;
// Share of the remaining distance to the centre taken per second with no key held (2D mode).
constexpr float kCentringRate = 2;

// +step while `positive` is held (it wins when both are), -step while `negative` is, else 0.
float KeyAxis(const char* negative, const char* positive, float step) {
  if (engine::Input::GetKey(positive)) return step;
  if (engine::Input::GetKey(negative)) return -step;
  return 0;
}

}  // namespace

void CubeTurner::Start() { arEnabled.emplace("arEnabled", 1); }

void CubeTurner::Update() {
  if (!arEnabled) arEnabled.emplace("arEnabled", 1);
  const float step = speed * engine::Time::deltaTime();
  horizontalSpeed = KeyAxis("left", "right", step);
  verticalSpeed = KeyAxis("up", "down", step);

  engine::Transform* t = transform();
  if (arEnabled->GetInt() == 1) {
    t->Rotate(Vector3(verticalSpeed, horizontalSpeed, 0), engine::Space::World);
    jitter += kJitterStep;
    if (jitter > kJitterMax) jitter = 0;
    t->SetPosition(Vector3(jitter, 0, 0));
    return;
  }

  if (horizontalSpeed == 0 && verticalSpeed == 0) {
    t->SetPosition(Vector3::Lerp(t->position(), Vector3::zero(), kCentringRate * engine::Time::deltaTime()));
  } else {
    t->Translate(Vector3(-horizontalSpeed * speedMultiplier2D, speedMultiplier2D * verticalSpeed, 0),
                 engine::Space::World);
  }
}
