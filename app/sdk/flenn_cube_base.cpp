/*
 * Places the two eye cameras at mirrored offsets along the local x axis. AdjustLense works out one
 * offset from the platform and hands it through SetBothCameraPosition to SetCameraPosition, which
 * finds each eye by name.
 */
#include "app/sdk/flenn_cube_base.h"

#include "app/sdk/flenn_utility.h"
#include "engine/platform/device.h"

namespace FlennCube {

void FlennCubeBase::AdjustLense() {
  float pos = FlennUtility::DEFAULT_LENS_POS;
  switch (engine::Device::platform()) {
    case engine::DevicePlatform::IOS:
      pos -= FlennUtility::GetAdjustment(FlennUtility::IPHONE_WIDTH);
      break;
    case engine::DevicePlatform::Android:
      pos -= FlennUtility::GetAdjustment(FlennUtility::ANDROID_WIDTH);
      break;
    case engine::DevicePlatform::Desktop:
      break;
  }
  SetBothCameraPosition(pos);
}

void FlennCubeBase::SetBothCameraPosition(float pos) {
  SetCameraPosition(LEFT_CAM_NAME, pos);
  SetCameraPosition(RIGHT_CAM_NAME, pos);
}

void FlennCubeBase::SetCameraPosition(std::string_view name, float pos) {
  engine::World* w = world();
  engine::GameObject* eye = w ? w->Find(name) : nullptr;
  if (!eye) return;
  // The sign is applied here alone, so callers pass the same offset for both eyes.
  if (name == RIGHT_CAM_NAME) pos = -pos;
  eye->transform()->SetLocalPosition(engine::Vector3(pos, 0, 0));
}

}  // namespace FlennCube
