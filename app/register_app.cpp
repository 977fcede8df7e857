// The app's components register here, one call per subsystem.
#include "app/device/register_device.h"
#include "app/input/register_input.h"
#include "app/layout/register_layout.h"
#include "app/presentation/music.h"
#include "app/presentation/register_presentation.h"
#include "app/presentation/register_story_start.h"
#include "app/presentation/register_turning.h"
#include "app/remote/register_remote.h"
#include "app/sdk/register_headset.h"
#include "app/sdk/register_sdk_data.h"
#include "app/sdk/register_sdk_shell.h"
#include "app/startup/register_startup.h"
#include "app/story/page.h"
#include "app/tracking/register_tracking.h"
#include "engine/core/registry.h"

namespace app {

// Passes one registry through the registration function of each subsystem in turn, so all they
// register ends up in the same place. A new subsystem needs both its include above and a call in
// this list; the include alone registers nothing. Calls written with FlennCube:: reach functions
// of that namespace, which unqualified lookup from namespace app would not find.
void RegisterAppComponents(engine::Registry& registry) {
  RegisterStoryComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterMusicComponents(registry);
  RegisterTurningComponents(registry);
  RegisterStoryStartComponents(registry);
  RegisterLayoutComponents(registry);
  FlennCube::RegisterSdkDataComponents(registry);
  FlennCube::RegisterRemoteComponents(registry);
  RegisterDeviceComponents(registry);
  RegisterInputComponents(registry);
  FlennCube::RegisterSdkShellComponents(registry);
  RegisterHeadsetComponents(registry);
  RegisterTrackingComponents(registry);
  FlennCube::RegisterStartupComponents(registry);
}

}  // namespace app
