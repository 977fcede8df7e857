/*
 * Lists the startup components in the registry with the settings and methods that can be reached
 * by name. Callbacks and the OnIntroDone handlers have no entry because code attaches to them
 * directly. Each string is separate from the member it points to: renaming the member leaves the
 * string working, while changing the string breaks whatever still uses the old name, such as a
 * scene's button wiring or a deferred Invoke call.
 */
#include "app/startup/register_startup.h"

#include "app/startup/cube_pop_up_manager.h"
#include "app/startup/intro_sequence_example_manager.h"
#include "app/startup/intro_sequencer.h"
#include "app/startup/notice_page_manager.h"
#include "app/startup/permission_processor.h"
#include "app/startup/quick_start_manager.h"
#include "app/startup/splash_screen_manager.h"
#include "app/startup/title_screen_manager.h"

namespace FlennCube {

void RegisterStartupComponents(engine::Registry& r) {
  // DelayReset is listed for Btn_DoneClick, which passes that name to Invoke; without the entry
  // the done lock would have nothing to release it.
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
  // Btn_DoneAction and SkipAction need no entry, since Processing attaches them to the pages in
  // code.
  r.Add<PermissionProcessor>()
      .Field("Page_CameraAccess", &PermissionProcessor::Page_CameraAccess)
      .Field("Page_CameraDisabled", &PermissionProcessor::Page_CameraDisabled)
      .Field("Page_PhotoAccess", &PermissionProcessor::Page_PhotoAccess)
      .Method("StartProcess", &PermissionProcessor::StartProcess)
      .Method("OpenPhoneSetting", &PermissionProcessor::OpenPhoneSetting);
  r.Add<CubePopUpManager>()
      .Method("OpenTryCubePage", &CubePopUpManager::OpenTryCubePage)
      .Method("OpenBuyCubePage", &CubePopUpManager::OpenBuyCubePage);
  // With shouldAutoStart off, the intro waits for a StartIntroSequencer call, by this name or from
  // another component's code.
  r.Add<IntroSequencer>()
      .Field("debug", &IntroSequencer::debug)
      .Field("shouldAutoStart", &IntroSequencer::shouldAutoStart)
      .Method("StartIntroSequencer", &IntroSequencer::StartIntroSequencer);
  // IntroSequencer calls StartSplashSequence directly, so the intro does not depend on that name.
  r.Add<SplashScreenManager>()
      .Field("skipSplashScreen", &SplashScreenManager::skipSplashScreen)
      .Field("gameSplash", &SplashScreenManager::gameSplash)
      .Field("splashFadeoutInSec", &SplashScreenManager::splashFadeoutInSec)
      .Field("logoDuration", &SplashScreenManager::logoDuration)
      .Field("darkFader", &SplashScreenManager::darkFader)
      .Field("logoSound", &SplashScreenManager::logoSound)
      .Field("loadingAnimaRef", &SplashScreenManager::loadingAnimaRef)
      .Field("Page_FlennCubeRequired", &SplashScreenManager::Page_FlennCubeRequired)
      .Method("StartSplashSequence", &SplashScreenManager::StartSplashSequence)
      .Method("OpenFlennCubeUrl", &SplashScreenManager::OpenFlennCubeUrl)
      .Method("CubePopDone", &SplashScreenManager::CubePopDone)
      .Method("Init", &SplashScreenManager::Init);
  // ShowTitleScreen is likewise called directly by IntroSequencer once the splash has ended.
  r.Add<TitleScreenManager>()
      .Field("titleScreen", &TitleScreenManager::titleScreen)
      .Field("flennModeButton", &TitleScreenManager::flennModeButton)
      .Field("flennModeDisabledSprite", &TitleScreenManager::flennModeDisabledSprite)
      .Field("ardexBehaviour", &TitleScreenManager::ardexBehaviour)
      .Method("ShowTitleScreen", &TitleScreenManager::ShowTitleScreen)
      .Method("PlayInFlennMode", &TitleScreenManager::PlayInFlennMode)
      .Method("PlayInMobileMode", &TitleScreenManager::PlayInMobileMode)
      .Method("OpenFlennCubeUrl", &TitleScreenManager::OpenFlennCubeUrl);
  // This component and the next need only their object reference; they find the sequencer and the
  // tracking hub through instance().
  r.Add<QuickStartManager>().Field("MyGameRoot", &QuickStartManager::MyGameRoot);
  r.Add<IntroSequenceExampleManager>().Field("trackedObjects", &IntroSequenceExampleManager::trackedObjects);
}

}  // namespace FlennCube
