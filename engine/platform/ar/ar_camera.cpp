#include "engine/platform/ar/ar_camera.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Enabled cameras of every world. Weak references: a world torn down without lifecycle calls
// leaves entries that read as none and are dropped on the next change.
std::vector<Ref<ArCamera>>& EnabledCameras() {
  static std::vector<Ref<ArCamera>> cameras;
  return cameras;
}

void Forget(const ArCamera* camera) {
  std::erase_if(EnabledCameras(), [camera](const Ref<ArCamera>& r) { return !r || r.get() == camera; });
}

}  // namespace

void ArCamera::OnEnable() {
  Forget(this);
  EnabledCameras().push_back(Ref<ArCamera>(this));
}

void ArCamera::OnDisable() { Forget(this); }
void ArCamera::OnDestroy() { Forget(this); }

ArCamera* ArCamera::FirstEnabledIn(const World& world) {
  for (const Ref<ArCamera>& ref : EnabledCameras())
    if (ArCamera* camera = ref.get(); camera && camera->world() == &world) return camera;
  return nullptr;
}

}  // namespace engine
