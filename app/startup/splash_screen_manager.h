#pragma once
// The splash: a dark fader, the splash panel and a logo sound, held after the sound while the
// need-a-cube page (first start only) is up, then for logoDuration seconds; OnSplashSequenceEnd
// goes out before the panel fades away.
//
// The need-a-cube page is decided 0.1 s after the manager's first frame, apart from the sequence:
// with "CubePagePop" stored the page is destroyed at once; otherwise it shows and "CubePagePop"
// becomes "done" right then, so it shows on the first start only, confirmed or not.
#include <memory>

#include "app/startup/notice_page_manager.h"
#include "engine/anim/animator.h"
#include "engine/assets/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"

class SplashScreenManager : public engine::Behaviour {
  ENGINE_COMPONENT(SplashScreenManager, engine::Behaviour)

 public:
  static constexpr const char* kCubePagePopKey = "CubePagePop";
  static constexpr float kInitDelay = 0.1f;
  static constexpr float kAfterFadeSeconds = 0.5f;

  static SplashScreenManager* instance() { return s_instance.get(); }

  bool skipSplashScreen = false;
  engine::Callback<> OnSplashSequenceEnd;
  engine::Callback<> OnTitleMusicStartPoint;
  engine::Ref<engine::CanvasGroup> gameSplash;
  float splashFadeoutInSec = 0.3f;
  float logoDuration = 3.0f;
  engine::Ref<engine::Animator> darkFader;  // "FadeStayUp", "FadeIn", "FadeOut"
  std::shared_ptr<engine::AudioClip> logoSound;
  engine::Ref<engine::GameObject> loadingAnimaRef;
  engine::Ref<FlennCube::NoticePageManager> Page_FlennCubeRequired;

  void Awake() override;
  void Start() override;
  void Update() override;

  void StartSplashSequence();
  void OpenFlennCubeUrl();
  // Deferred call: the need-a-cube page's set-up.
  void Init();
  // The page's done button (or the key R).
  void CubePopDone();

  bool isBlocked() const { return isBlocked_; }

 private:
  engine::Routine BeginSplashSequencer();
  void EndSplashSequence();
  engine::Routine FadeOutSplash();
  void PlayFader(const char* state);

  bool isBlocked_ = true;

  static inline engine::Ref<SplashScreenManager> s_instance;
};
