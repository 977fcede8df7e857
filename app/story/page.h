#pragma once
// One node of the story: a narration with up to four options, one per side of the cube. A page
// is made from a page resource; the active one is Page::_instance. At activation it applies its
// variable nodes, gives its options their sides, plays its narration and music, and preloads the
// pages its options link to (its neighbours) one after the other. Choosing a side activates that
// neighbour in this page's place and destroys this page and the other neighbours, so the story
// graph is never in memory as a whole.
//
// Lifecycle: instantiated -> loading (StartAsync, hidden far away) -> waiting (inactive neighbour)
// or active (start page) -> options locked <-> unlocked -> destroyed by a page change.
// Routines run on the page's own object: destroying or deactivating it ends them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/story/option.h"
#include "app/story/savable.h"
#include "app/story/set_variable.h"
#include "engine/assets/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {
class AudioSource;
class GameObject;
class Registry;
class TextMesh;
}  // namespace engine

class Cube;

class Page : public engine::Behaviour {
  ENGINE_COMPONENT(Page, engine::Behaviour)

 public:
  std::vector<engine::Ref<SetVariable>> variables;
  std::vector<engine::Ref<Option>> options;
  engine::Ref<Option> upOption, downOption, leftOption, rightOption;
  engine::Ref<Page> leftPage, rightPage, upPage, downPage;
  float viewingAngle = 0;
  float leftViewingAngle = 90, rightViewingAngle = 90, upViewingAngle = 90, downViewingAngle = 90;
  bool upLoaded = false, downLoaded = false, leftLoaded = false, rightLoaded = false;
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<engine::AudioClip> narration;
  std::string subtitleEnglish;
  // The subtitle in the story's other languages, by language code ({fr: "..."}); `en` here
  // stands before subtitleEnglish.
  std::map<std::string, std::string> subtitles;
  bool allowSkipNarration = false;
  bool start = false;
  bool force2D = false;
  bool forceAR = false;
  engine::Ref<Cube> cube;
  std::optional<Savable> currentPage;
  bool saveProgress = true;
  float optionDelay = 0;
  engine::Ref<engine::GameObject> trackOnce;
  engine::Vector3 previousPosition;
  float timeSinceTrack = 0;
  float optionTimer = 0;
  bool optionsUnlocked = false;
  // The active page; none once it is destroyed.
  static inline engine::Ref<Page> _instance;
  std::optional<Savable> arEnabled;
  float horizontalEnable = 10;
  float verticalEnable = 5.1f;
  bool forceMusicChange = false;
  float forceMusicChangeFadeDuration = 7;

  // Choice logic constants.
  static constexpr float kCentreCone = 20;
  static constexpr float kSideAngle = 20;
  static constexpr float kLostTrackingTime = 2;
  static constexpr float kNarrationTail = 2;
  static constexpr float kFrontAngleMin = 0.0001f;
  static constexpr float kFrontAngleMax = 30;
  static constexpr int kLineLengthUpDown = 100;
  static constexpr int kLineLengthLeftRight = 25;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void Activate();
  // A copy of `resource` (a page resource) takes this active page's place and part: its name,
  // where it sits, the cube gate; it starts as a start page does, preloading its neighbours
  // again, and this page and its neighbours go. The story variables stay as they are: the copy
  // does not apply its variable nodes again (an Add would count twice). Returns the copy.
  Page* RebuildInPlace(const engine::GameObject& resource);
  // The page's own subtitle in a language, or empty when it has none in it.
  const std::string& SubtitleIn(const std::string& code) const;
  // The subtitle shown for a language: the page's own in it, else the default language's.
  const std::string& SubtitleFor(const std::string& code) const;
  // The language the narration was found for (the chosen one, or the default one it fell back to).
  const std::string& narrationLanguage() const { return narrationLanguage_; }
  void AddOption(Option* newOption);
  void AddVariable(SetVariable* newVariable);

 private:
  friend void RegisterStoryComponents(engine::Registry&);
  friend struct PageInternals;  // tests reach the steps below directly
  friend class MoveInitialPage;  // turns the start page again when the cube is first found

  void ChangePage(Page* pageToActivate, engine::Vector3 nextPageTransform, bool newForceMusicChange);
  void ProcessVariables();
  // Writes the preference store when it holds unsaved story progress: a phone app may be killed
  // at any moment after it reaches a page or goes to the background.
  static void SaveProgress();
  void SortOptions();
  void ProcessOptions();
  void AlignToCamera();
  engine::Routine StartAsync();
  engine::Routine LoadAllAsync();
  engine::Routine LoadOptionAsync(engine::Ref<Option> option, std::string pageName);
  // The clips that can narrate this page in `language`, best first: the language's own
  // (Audio/<language>/<Page>, or beside a named clip), then the default language's.
  struct NarrationPath {
    std::string path;
    std::string language;  // whose narration the clip is
  };
  std::vector<NarrationPath> NarrationPaths(const std::string& language) const;
  // Takes the first of NarrationPaths that the store holds, loading it at once; used when the
  // chosen language changed after the page had loaded its narration.
  void ReloadNarration(const std::string& language);
  // One warning at activation when the page shows or plays the default language in place of
  // the chosen one.
  void WarnLanguageFallbacks(const std::string& language) const;

  // Choice logic (page_choice.cpp).
  void UpdateAR();
  void Update2D();
  void UnlockOptions();
  void LockOptions();
  void UnlockOption(Option* option, engine::TextMesh* text, engine::GameObject* arrow, int lineLength);
  static std::string LineLength(const std::string& text, int maxLength);

  // Whether `neighbour` can take this page's place: it exists and its own loading has finished,
  // so it has its cube display and will not deactivate itself afterwards.
  static bool ReadyToActivate(const Page* neighbour);
  bool IsAR();

  bool* LoadedFlag(const std::string& pageName);
  engine::Ref<Page>* NeighbourSlot(const std::string& pageName);
  engine::Ref<Option>* OptionSlot(const std::string& pageName);

  // StartAsync has finished: the cube display is attached and, for a neighbour, it now waits.
  bool loadFinished_ = false;
  // The narration the page resource names (kept to find its other languages), the language the
  // narration was looked for in and the one whose clip it is.
  std::shared_ptr<engine::AudioClip> authoredNarration_;
  std::string narrationWanted_;
  std::string narrationLanguage_;
  // A rebuilt page: its variable nodes took effect when the page it replaces was activated.
  bool variablesApplied_ = false;
};

void RegisterStoryComponents(engine::Registry& registry);
