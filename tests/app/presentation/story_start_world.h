#pragma once
// The intro's world (tests/app/startup) with a tracking hub the test reports found and lost
// through a stand-in trackable, and a start page object under the hub's scaler root.
#include "app/presentation/register_story_start.h"
#include "app/tracking/flenn_multi_target.h"
#include "app/tracking/flenn_trackable_event_handler.h"
#include "app/tracking/register_tracking.h"
#include "tests/app/startup/intro_world.h"

namespace story_start_test {

class StoryStartWorld : public startup_test::IntroWorld {
 protected:
  StoryStartWorld() {
    RegisterStoryStartComponents(registry);
    RegisterTrackingComponents(registry);
    engine::GameObject* hubObject = world.CreateGameObject("FlennMultiTarget");
    hubObject->SetActive(false);
    hub = hubObject->AddComponent<FlennMultiTarget>();
    engine::GameObject* scaler = world.CreateGameObject(FlennMultiTarget::kScalerRootName);
    scaler->transform()->SetParent(hubObject->transform());
    hub->FlennMultiTargetScalerRoot = scaler->transform();
    hubObject->SetActive(true);
    // Never started: the hub only needs its transform to sit under.
    engine::GameObject* trackableObject = world.CreateGameObject("Trackable");
    trackableObject->SetActive(false);
    trackable = trackableObject->AddComponent<FlennTrackableEventHandler>();
    startPage = world.CreateGameObject("StartPage");
    startPage->transform()->SetParent(scaler->transform(), false);
  }
  void Found() { hub->OnFlennTrackingFound(trackable); }
  void Lost() { hub->OnFlennTrackingLost(trackable); }

  FlennMultiTarget* hub = nullptr;
  FlennTrackableEventHandler* trackable = nullptr;
  engine::GameObject* startPage = nullptr;
};

}  // namespace story_start_test
