#include "app/startup/quick_start_manager.h"

#include "app/startup/intro_sequencer.h"
#include "app/tracking/flenn_multi_target.h"

void QuickStartManager::Start() {
  if (engine::GameObject* root = MyGameRoot.get()) {
    root->SetActive(false);
    root->transform()->SetParent(transform());
  }
  IntroSequencer* intro = IntroSequencer::instance();
  if (!intro) {
    engine::Log::Warning("QuickStartManager: no IntroSequencer; the game root stays hidden");
    return;
  }
  intro->OnIntroSequenceComplete.Add(this, &QuickStartManager::OnIntroDone);
  intro->StartIntroSequencer();
}

void QuickStartManager::OnIntroDone() {
  engine::GameObject* root = MyGameRoot.get();
  if (!root) return;
  root->SetActive(true);
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  engine::Transform* scaler = hub ? hub->FlennMultiTargetScalerRoot.get() : nullptr;
  if (!scaler) {
    engine::Log::Warning("QuickStartManager: no tracking hub scaler root to carry the game root");
    return;
  }
  // The root keeps its own local scale: the scaler root gives everything under it the cube's size,
  // which keeping the world scale from the hidden place would undo.
  root->transform()->SetParent(scaler, false);
  root->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
  root->transform()->SetLocalRotation(engine::Quaternion::identity());
  // A cube lost while the game was held (found during the title, lost on the permission pages)
  // must not leave the game frozen in view at the cube's last pose.
  hub->ApplyTrackingStateToNewContent();
}
