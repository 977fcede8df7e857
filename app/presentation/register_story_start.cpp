/*
 * Registers the components behind the start and restart of a story, mostly by pairing names with
 * member pointers. The exception is resetClick, which goes through a small adapter because its
 * argument arrives as an object id and has to become a GameObject pointer first.
 */
#include "app/presentation/register_story_start.h"

#include "app/presentation/camera_overrides.h"
#include "app/presentation/change_to_2d.h"
#include "app/presentation/extra_buttons.h"
#include "app/presentation/input_handle.h"
#include "app/presentation/move_initial_page.h"
#include "app/presentation/override_cube_req_page.h"
#include "app/presentation/restart_root.h"
#include "app/presentation/track_once.h"
#include "engine/core/registry.h"

void RegisterStoryStartComponents(engine::Registry& r) {
  r.Add<TrackOnce>().Method("IntroDone", &TrackOnce::IntroDone);
  r.Add<MoveInitialPage>().Field("InitialPage", &MoveInitialPage::InitialPage);
  r.Add<ChangeTo2D>()
      .Field("ObjectsToDelete", &ChangeTo2D::ObjectsToDelete)
      .Method("ArEnabled", &ChangeTo2D::ArEnabled)
      .Method("Change2D", &ChangeTo2D::Change2D);
  r.Add<CameraOverrides>()
      .Field("Fov_3D", &CameraOverrides::Fov_3D)
      .Field("Fov_2D", &CameraOverrides::Fov_2D)
      .Field("cameraAspect", &CameraOverrides::cameraAspect);
  r.Add<ExtraButtons>().Field("mmtsr", &ExtraButtons::mmtsr);
  // The start page comes as an object argument of the button's binding.
  ExtraButtons::StaticType().AddMethod("resetClick", [](engine::Component& c, const engine::MethodArg& arg) {
    // An argument of another kind gives null here, and so does an object that is not a GameObject
    // at the cast below. resetClick is still called then, with a null page.
    const engine::ObjectId* id = std::get_if<engine::ObjectId>(&arg);
    engine::Object* object = id ? engine::ObjectTable::Lookup(*id) : nullptr;
    static_cast<ExtraButtons&>(c).resetClick(dynamic_cast<engine::GameObject*>(object));
  });
  r.Add<InputHandle>().Method("Click", &InputHandle::Click).Method("SetBack", &InputHandle::SetBack);
  // No settings or named calls: registering the type alone makes it known to content.
  r.Add<OverrideCubeReqPage>();
  // startPage is a path string, loaded only when Restart runs, unlike the page object handed to
  // resetClick above.
  r.Add<RestartRoot>()
      .Field("startPage", &RestartRoot::startPage)
      .Field("extraButtons", &RestartRoot::extraButtons)
      .Method("Restart", &RestartRoot::Restart);
}
