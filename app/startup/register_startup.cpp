#include "app/startup/register_startup.h"

#include "app/startup/cube_pop_up_manager.h"
#include "app/startup/notice_page_manager.h"
#include "app/startup/permission_processor.h"

namespace FlennCube {

void RegisterStartupComponents(engine::Registry& r) {
  r.Add<NoticePageManager>()
      .Field("doneDissmiss", &NoticePageManager::doneDissmiss)
      .Field("actionDissmiss", &NoticePageManager::actionDissmiss)
      .Field("doneOnce", &NoticePageManager::doneOnce)
      .Method("Btn_DoneClick", &NoticePageManager::Btn_DoneClick)
      .Method("Btn_ActionClick", &NoticePageManager::Btn_ActionClick)
      .Method("DismissPage", &NoticePageManager::DismissPage)
      .Method("OpenURL", &NoticePageManager::OpenURL)
      .Method("Die", &NoticePageManager::Die)
      .Method("DelayReset", &NoticePageManager::DelayReset);
  r.Add<PermissionProcessor>()
      .Field("Page_CameraAccess", &PermissionProcessor::Page_CameraAccess)
      .Field("Page_CameraDisabled", &PermissionProcessor::Page_CameraDisabled)
      .Field("Page_PhotoAccess", &PermissionProcessor::Page_PhotoAccess)
      .Method("StartProcess", &PermissionProcessor::StartProcess)
      .Method("OpenPhoneSetting", &PermissionProcessor::OpenPhoneSetting);
  r.Add<CubePopUpManager>()
      .Method("OpenTryCubePage", &CubePopUpManager::OpenTryCubePage)
      .Method("OpenBuyCubePage", &CubePopUpManager::OpenBuyCubePage);
}

}  // namespace FlennCube
