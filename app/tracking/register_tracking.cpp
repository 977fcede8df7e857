/*
 * Describes the tracking components to the engine's registry, each type with the settings and
 * methods that are reachable by name. Types without such members are added bare.
 */
#include "app/tracking/register_tracking.h"

#include "app/tracking/cube_orientation.h"
#include "app/tracking/dnd.h"
#include "app/tracking/flenn_multi_target.h"
#include "app/tracking/flenn_multi_target_generator.h"
#include "app/tracking/flenn_trackable_event_handler.h"
#include "app/tracking/input_relative_rotation.h"
#include "app/tracking/input_velocity.h"

void RegisterTrackingComponents(engine::Registry& registry) {
  // Names and values are paired by hand, so a new HandleType value needs its own entry here.
  registry.Enum<HandleType>({{"DoNothing", HandleType::DoNothing},
                             {"HideChild", HandleType::HideChild},
                             {"HideMeshOnly", HandleType::HideMeshOnly},
                             {"DisableChild", HandleType::DisableChild},
                             {"DisableSelected", HandleType::DisableSelected}});
  // Only settings are listed; the tracked state and the handler lists are built up at run time.
  registry.Add<FlennMultiTarget>()
      .Field("trackingHandleType", &FlennMultiTarget::trackingHandleType)
      .Field("FlennMultiTargetScalerRoot", &FlennMultiTarget::FlennMultiTargetScalerRoot)
      .Field("selectToDisable", &FlennMultiTarget::selectToDisable);
  registry.Add<FlennTrackableEventHandler>().Method("Die", &FlennTrackableEventHandler::Die);
  registry.Add<FlennMultiTargetGenerator>();
  registry.Add<DND>();
  // The method name has to stay equal to the string ProcessMotion passes to Invoke. The sample
  // lists, lastPos and the cooling flag are working state and are left out.
  registry.Add<InputVelocity>()
      .Field("imageTarget", &InputVelocity::imageTarget)
      .Field("shouldCooldown", &InputVelocity::shouldCooldown)
      .Field("cooldownDuration", &InputVelocity::cooldownDuration)
      .Field("sampleRate", &InputVelocity::sampleRate)
      .Field("velocityThreshold", &InputVelocity::velocityThreshold)
      .Method("Cooldown", &InputVelocity::Cooldown);
  registry.Add<InputRelativeRotation>();
  registry.Add<FlennCube::CubeOrientation>();
}
