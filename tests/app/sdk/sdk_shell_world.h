#pragma once
// A headless world for the SDK shell's components: a platform (screen, device, AR tracker, device
// plugin) ticked by the world's frames, with helpers to hold the phone and read the screen.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace sdk_shell_test {

using engine::ScreenOrientation;

class SdkShellWorld : public ::testing::Test {
 protected:
  SdkShellWorld() { platform->Attach(world); }

  engine::HeadlessScreen& screen() { return *platform->headlessScreen(); }
  engine::HeadlessDevice& device() { return *platform->headlessDevice(); }

  // The user turns the phone; the screen follows at once where it is allowed to.
  void Hold(ScreenOrientation orientation) { ASSERT_TRUE(screen().SetDeviceOrientation(orientation)); }
  bool Allowed(ScreenOrientation orientation) { return screen().autorotatePermitted(orientation); }

  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
};

}  // namespace sdk_shell_test
