/*
 * Runs two strands that meet at isBlocked_. Init, deferred from Start, decides whether the
 * need-a-cube page has to be confirmed, while BeginSplashSequencer, started through
 * StartSplashSequence, plays the fades and the logo sound and then waits for the flag to clear.
 * After that it raises OnTitleMusicStartPoint, holds for logoDuration and ends the splash. With
 * skipSplashScreen set, the end is reached at once and the flag is not consulted.
 */
#include "app/startup/splash_screen_manager.h"

#include "app/startup/need_cube_page.h"
#include "app/story/savable.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"

void SplashScreenManager::Awake() {
  // A second manager takes its whole object away and leaves s_instance pointing at the first.
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void SplashScreenManager::Start() { Invoke("Init", kInitDelay); }

void SplashScreenManager::Update() {
  if (engine::Input::GetKeyDown("r")) CubePopDone();
}

void SplashScreenManager::Init() {
  engine::PreferenceStore& prefs = Savable::Store();
  FlennCube::NoticePageManager* page = Page_FlennCubeRequired.get();
  if (!prefs.GetString(kCubePagePopKey).empty()) {
    isBlocked_ = false;
    if (page) world()->Destroy(page->gameObject());
    return;
  }
  if (!page) {
    // Nothing could ever confirm a page that is not there; holding the splash would hang the app.
    engine::Log::Warning("SplashScreenManager: no need-a-cube page to show; the splash goes on");
    isBlocked_ = false;
    return;
  }
  page->gameObject()->SetActive(true);
  page->doneButton.Add(this, &SplashScreenManager::CubePopDone);
  prefs.SetString(kCubePagePopKey, "done");
}

void SplashScreenManager::CubePopDone() {
  // Once the flag is clear a further press or key does nothing, so the listener and the page are
  // removed only once.
  if (!isBlocked_) return;
  isBlocked_ = false;
  if (FlennCube::NoticePageManager* page = Page_FlennCubeRequired.get()) {
    page->doneButton.Remove(this, &SplashScreenManager::CubePopDone);
    world()->Destroy(page->gameObject());
  }
}

void SplashScreenManager::PlayFader(const char* state) {
  if (engine::Animator* fader = darkFader.get()) fader->Play(state);
}

void SplashScreenManager::StartSplashSequence() {
  if (engine::CanvasGroup* splash = gameSplash.get()) splash->alpha = 0;
  PlayFader("FadeStayUp");
  if (!skipSplashScreen) {
    StartRoutine(BeginSplashSequencer());
    return;
  }
  EndSplashSequence();
  // The dark overlay goes too, as the splash's own fade-out would have left it: held up it would
  // hide the title that follows at once.
  if (engine::Animator* fader = darkFader.get()) fader->Play("FadeOut", -1, 1.0f);
}

engine::Routine SplashScreenManager::BeginSplashSequencer() {
  PlayFader("FadeIn");
  if (!gameSplash) {
    engine::Log::Warning("SplashScreenManager: no splash panel (gameSplash); the title will not come");
    co_return;
  }
  gameSplash->alpha = 1;
  PlayFader("FadeOut");
  co_await engine::WaitForSeconds{kAfterFadeSeconds};
  if (logoSound) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    source->PlayOneShot(logoSound);
  }
  co_await engine::WaitUntil{[this] { return !isBlocked_; }};
  if (OnTitleMusicStartPoint.HasSubscribers()) OnTitleMusicStartPoint.Raise();
  co_await engine::WaitForSeconds{logoDuration};
  EndSplashSequence();
  StartRoutine(FadeOutSplash());
}

void SplashScreenManager::EndSplashSequence() {
  // Shared by the skipped and the played splash, so the loading animation goes in both cases
  // before the listeners run.
  if (engine::GameObject* loading = loadingAnimaRef.get()) world()->Destroy(loading);
  if (OnSplashSequenceEnd.HasSubscribers()) OnSplashSequenceEnd.Raise();
}

engine::Routine SplashScreenManager::FadeOutSplash() {
  // Each pass takes the frame's share of the duration: with 0.3 s and a frame of 0.03 s alpha
  // drops by 0.1, about ten frames in all. The panel is tested again on every pass because it may
  // be destroyed between frames.
  while (gameSplash && gameSplash->alpha > 0) {
    // A zero duration fades in one frame rather than dividing by zero.
    gameSplash->alpha -= splashFadeoutInSec > 0 ? world()->deltaTime() / splashFadeoutInSec : gameSplash->alpha;
    co_await engine::NextFrame{};
  }
  if (gameSplash) gameSplash->gameObject()->SetActive(false);
}

void SplashScreenManager::OpenFlennCubeUrl() { FlennCube::OpenNeedCubePage(); }
