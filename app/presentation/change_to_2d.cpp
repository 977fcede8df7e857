/*
 * Start subscribes to the end of the title sequence, and that event destroys this object, ending
 * the offer unless Change2D has loaded the 2D scene first.
 */
#include "app/presentation/change_to_2d.h"

#include "app/startup/title_screen_manager.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/platform.h"

void ChangeTo2D::Start() {
  if (TitleScreenManager* title = TitleScreenManager::instance()) {
    title->OnTitleSequenceComplete.Add(this, &ChangeTo2D::ArEnabled);
    listening = true;
  }
}

void ChangeTo2D::OnDestroy() {
  if (TitleScreenManager* title = TitleScreenManager::instance(); title && listening)
    title->OnTitleSequenceComplete.Remove(this, &ChangeTo2D::ArEnabled);
  listening = false;
}

void ChangeTo2D::ArEnabled(bool) {
  // Unsubscribes before destruction; a second OnDestroy then finds `listening` false and removes
  // nothing.
  OnDestroy();
  world()->DestroyImmediate(gameObject());
}

void ChangeTo2D::Change2D() {
  // With no current platform the camera shutdown is skipped, and the scene still loads.
  if (engine::Platform* platform = engine::Platform::Current()) {
    engine::ArCameraDevice& camera = platform->arTracker().cameraDevice();
    camera.Stop();
    camera.Deinit();
  }
  for (const engine::Ref<engine::GameObject>& object : ObjectsToDelete)
    if (engine::GameObject* go = object.get()) world()->Destroy(go);
  world()->LoadScene(k2DSceneBuildIndex);
}
