#pragma once
// The intro's scene built in code beside the SDK root: the splash manager with its panel, dark
// fader and need-a-cube page, the title screen with its two buttons, and the sequencer. Each part
// is made inactive and switched on by Activate* so the test chooses the order of the calls.
#include <string>

#include "app/startup/intro_sequencer.h"
#include "app/startup/splash_screen_manager.h"
#include "app/startup/title_screen_manager.h"
#include "engine/ui/canvas_group.h"
#include "tests/app/startup/startup_world.h"

namespace startup_test {

class IntroWorld : public StartupWorld {
 protected:
  IntroWorld() {
    engine::GameObject* splashObject = world.CreateGameObject("Splash");
    splashObject->SetActive(false);
    engine::GameObject* panel = world.CreateGameObject("SplashPanel");
    splashPanel = panel->AddComponent<engine::CanvasGroup>();
    engine::GameObject* faderObject = world.CreateGameObject("DarkFader");
    fader = faderObject->AddComponent<engine::Animator>();
    AddStates(*fader, {"FadeStayUp", "FadeIn", "FadeOut"});
    cubePage = MakePage("NeedACube");
    splash = splashObject->AddComponent<SplashScreenManager>();
    splash->gameSplash = splashPanel;
    splash->darkFader = fader;
    splash->Page_FlennCubeRequired = cubePage;

    engine::GameObject* titleObject = world.CreateGameObject("Title");
    titleObject->SetActive(false);
    titleScreen = world.CreateGameObject("TitleScreen");
    headsetButton = ButtonObject("HeadsetButton", titleScreen->transform());
    headsetButton->gameObject()->AddComponent<engine::Image>();
    title = titleObject->AddComponent<TitleScreenManager>();
    title->titleScreen = titleScreen;
    title->flennModeButton = headsetButton;
    title->flennModeDisabledSprite = disabledSprite;

    sequencerObject = world.CreateGameObject("Intro");
    sequencerObject->SetActive(false);
    sequencer = sequencerObject->AddComponent<IntroSequencer>();
    sequencer->OnIntroSequenceComplete.Add(this, [this] { ++introDone; });
  }

  void ActivateIntro() {
    splash->gameObject()->SetActive(true);
    title->gameObject()->SetActive(true);
    sequencerObject->SetActive(true);
  }
  bool TitleShown() const { return titleScreen->activeSelf(); }
  // Steps until the title screen shows; false after `limit` seconds.
  bool WaitForTitle(float limit = 10) {
    for (float t = 0; t < limit && !TitleShown(); t += world.frameTime()) world.Step();
    return TitleShown();
  }

  engine::CanvasGroup* splashPanel = nullptr;
  engine::Animator* fader = nullptr;
  FlennCube::NoticePageManager* cubePage = nullptr;
  SplashScreenManager* splash = nullptr;
  engine::GameObject* titleScreen = nullptr;
  engine::Transform* headsetButton = nullptr;
  TitleScreenManager* title = nullptr;
  engine::GameObject* sequencerObject = nullptr;
  IntroSequencer* sequencer = nullptr;
  std::shared_ptr<engine::Sprite> disabledSprite =
      engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(2, 2));
  int introDone = 0;
};

}  // namespace startup_test
