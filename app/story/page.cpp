/*
 * Drives one story page from loading to replacement. StartAsync loads the cube display and the
 * narration out of sight; the start page then activates itself, while a neighbour switches itself
 * off and waits. Activate applies the variables, assigns the options to the four sides, plays the
 * narration and starts LoadAllAsync, which creates the linked pages one after another. ChangePage
 * hands over to one of these neighbours, puts it in this page's place and destroys this page and
 * the other neighbours. Options and variable nodes must therefore have registered before Activate
 * runs.
 */
#include "app/story/page.h"

#include <cmath>

#include "app/presentation/cube.h"
#include "app/story/named_calls.h"
#include "app/story/story_language.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resource_store.h"
#include "engine/content/template_asset.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"

namespace {

// Wording for the log lines only; as in the slot lookups below, a name that matches none of the
// first three counts as right.
const char* SideName(const std::string& pageName) {
  if (pageName == "upPage") return "up";
  if (pageName == "downPage") return "down";
  if (pageName == "leftPage") return "left";
  return "right";
}

}  // namespace

void Page::Awake() {
  arEnabled = Savable("arEnabled", 1);
  // Only a start page may override the stored display mode; pages loaded as neighbours follow what
  // is stored. With both force flags set the AR one wins, because it is written last.
  if (!start) return;
  if (force2D) {
    arEnabled->SetInt(0);
    engine::Log::Info("Forcing 2D version...");
  }
  if (forceAR) {
    arEnabled->SetInt(1);
    engine::Log::Info("Forcing AR version...");
  }
}

void Page::Start() {
  audioSource = gameObject()->AddComponent<engine::AudioSource>();
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(false);
  transform()->SetPosition(engine::Vector3::zero());
  StartRoutine(StartAsync());
}

// Any stored value other than 1 means the 2D display, and so does asking before Awake has made the
// variable.
bool Page::IsAR() { return arEnabled && arEnabled->GetInt() == 1; }

engine::Routine Page::StartAsync() {
  // Parked far away so that the half-built page is not seen while its display and narration load
  // over several frames.
  transform()->SetLocalPosition(engine::Vector3(10000, 10000, 10000));
  engine::ResourceStore* store = engine::ResourceStore::Current();
  if (!store) {
    engine::Log::Error(engine::ToText(gameObject()) + ": no resource store; the page loads no cube display");
  } else {
    const std::string display = IsAR() ? "Cube" : "2DFrame";
    auto request = store->LoadAsync(display, typeid(engine::TemplateAsset));
    co_await engine::NextFrame{};
    while (!request->isDone()) co_await engine::NextFrame{};
    if (engine::GameObject* root = request->templateRoot()) {
      engine::GameObject* made = world()->Instantiate(*root, transform());
      cube = made->GetComponent<Cube>();
      made->transform()->SetLocalRotation(engine::Quaternion::identity());
      made->transform()->SetLocalScale(engine::Vector3::one());
      made->transform()->SetLocalPosition(engine::Vector3::zero());
      if (!cube)
        engine::Log::Error(engine::ToText(gameObject()) + ": the cube display \"" + display +
                           "\" has no Cube component at its root; the page shows no options");
    } else {
      engine::Log::Error(engine::ToText(gameObject()) + ": no cube display \"" + display +
                         "\"; the page shows no options");
    }

    // A page without narration is allowed (it then waits only for its option delay), so a clip
    // that does not exist is not asked for: the store would report it as a failed load.
    authoredNarration_ = narration;
    // Remembers the language this load was made for; Activate compares it with the language chosen
    // by then and reloads the narration if they differ.
    narrationWanted_ = story::ChosenLanguage();
    narrationLanguage_ = narrationWanted_;
    for (const NarrationPath& candidate : NarrationPaths(narrationWanted_)) {
      if (authoredNarration_ && candidate.path == authoredNarration_->path()) {
        narrationLanguage_ = candidate.language;  // the page's own clip is already here
        break;
      }
      // Candidates are tried from the most to the least specific, and the first clip that really
      // loads ends the search. If none does, narration keeps the page's own clip or stays null.
      if (!store->Exists(candidate.path, typeid(engine::AudioClip))) continue;
      auto clipRequest = store->LoadAsync(candidate.path, typeid(engine::AudioClip));
      co_await engine::NextFrame{};
      while (!clipRequest->isDone()) co_await engine::NextFrame{};
      if (auto clip = clipRequest->Get<engine::AudioClip>()) {
        narration = clip;
        narrationLanguage_ = candidate.language;
        break;
      }
    }
  }

  // Set whether or not the display and the clip were found, so a missing resource cannot keep the
  // page from ever being ready. It has to precede Activate and the switch-off, since
  // ReadyToActivate reads it from outside.
  loadFinished_ = true;
  if (start) {
    transform()->SetLocalPosition(engine::Vector3::zero());
    AlignToCamera();
    Activate();
  } else {
    // Ends this routine too; nothing may follow.
    gameObject()->SetActive(false);
  }
}

// Turns the page by a quarter or half turn according to which of its axes lies within 45 degrees
// of the camera's forward direction; a camera looking along the page's right gives 90 about Y. A
// direction such as (1, 1, 1) is about 55 degrees from each of its nearest axes, matches no test
// and leaves the page as it was.
void Page::AlignToCamera() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 f = camera->transform()->forward();
  engine::Transform* t = transform();
  // Each test reads the axes as the previous turns left them.
  if (engine::Vector3::Angle(f, t->forward()) < 45) t->Rotate(engine::Vector3(0, 0, 0));
  if (engine::Vector3::Angle(f, -t->forward()) < 45) t->Rotate(engine::Vector3(0, 180, 0));
  if (engine::Vector3::Angle(f, t->right()) < 45) t->Rotate(engine::Vector3(0, 90, 0));
  if (engine::Vector3::Angle(f, -t->right()) < 45) t->Rotate(engine::Vector3(0, -90, 0));
  if (engine::Vector3::Angle(f, t->up()) < 45) t->Rotate(engine::Vector3(-90, 0, 0));
  if (engine::Vector3::Angle(f, -t->up()) < 45) t->Rotate(engine::Vector3(90, 0, 0));
}

// Makes this page the current one. A neighbour arrives here switched off, so its object is made
// active before its routine is started.
void Page::Activate() {
  _instance = this;
  if (Cube* c = cube.get()) c->lockedOpen = true;
  gameObject()->SetActive(true);
  // Variables come before options because the options' logic reads story variables. A page made by
  // RebuildInPlace has the flag set, so its nodes do not run a second time.
  if (!variablesApplied_) ProcessVariables();
  ProcessOptions();
  const std::string language = story::ChosenLanguage();
  // The player may have switched language since this page loaded its narration as a neighbour.
  if (!narrationWanted_.empty() && language != narrationWanted_) ReloadNarration(language);
  WarnLanguageFallbacks(language);
  if (narration) {
    if (engine::AudioSource* source = audioSource.get()) {
      source->clip = narration;
      source->Play();
    }
  }
  if (engine::Component* music = story::ComponentNamed(*gameObject(), "Music")) {
    // The fields must be set before PlayTrack is called, so that the track starts with the forced
    // change and its fade time.
    if (forceMusicChange) {
      story::SetFieldByName(*music, "changeMusic", "true");
      story::SetFieldByName(*music, "musicFadeDuration", engine::ToText(forceMusicChangeFadeDuration));
    }
    story::CallMethodByName(*music, "PlayTrack");
  }
  if (Cube* c = cube.get()) c->openAmount = 0;
  StartRoutine(LoadAllAsync());
  if (saveProgress) {
    // The object's name is stored; for a page reached through an option that is its link, the
    // resource name under "Pages/".
    currentPage = Savable("currentPage", std::string());
    currentPage->SetString(gameObject()->name());
  }
  // Runs even without saveProgress, because the variable nodes may have left unsaved changes in
  // the store.
  SaveProgress();
}

// Replaces this page with a fresh instance of the resource and returns it. The new instance is
// checked first: if it has no Page at its root it is destroyed, null comes back and this page and
// its neighbours stay untouched.
Page* Page::RebuildInPlace(const engine::GameObject& resource) {
  engine::Transform* was = transform();
  engine::GameObject* made = world()->Instantiate(resource, was->parent());
  Page* copy = made->GetComponent<Page>();
  if (!copy) {
    world()->DestroyImmediate(made);
    return nullptr;
  }
  made->transform()->SetLocalPosition(was->localPosition());
  made->transform()->SetLocalRotation(was->localRotation());
  made->transform()->SetLocalScale(was->localScale());
  made->SetName(gameObject()->name());
  // StartAsync reads this flag at its end, so the copy aligns and activates itself once loaded,
  // and loads neighbours of its own; the old ones can go.
  copy->start = true;
  copy->trackOnce = trackOnce;
  copy->variablesApplied_ = true;
  for (engine::Ref<Page>* neighbour : {&leftPage, &rightPage, &upPage, &downPage})
    if (Page* page = neighbour->get()) world()->Destroy(page->gameObject());
  world()->Destroy(gameObject());
  return copy;
}

void Page::SaveProgress() {
  engine::PreferenceStore& store = Savable::Store();
  // Writes only when something changed, so calling this often costs little.
  if (store.dirty()) store.Save();
}

void Page::OnApplicationPause(bool paused) {
  // The store is shared, so the current page alone saves; its loaded neighbours leave it to that
  // page.
  if (paused && _instance.get() == this) SaveProgress();
}

// Looks in one language only, without fallback. A non-empty entry in subtitles wins, even for
// "en", before subtitleEnglish is used.
const std::string& Page::SubtitleIn(const std::string& code) const {
  auto it = subtitles.find(code);
  if (it != subtitles.end() && !it->second.empty()) return it->second;
  // Static because a reference is returned; a local string would be gone by the time the caller
  // reads it.
  static const std::string none;
  return code == "en" ? subtitleEnglish : none;
}

const std::string& Page::SubtitleFor(const std::string& code) const {
  const std::string& own = SubtitleIn(code);
  // The result may still be empty, when the default language has no subtitle either.
  return own.empty() ? SubtitleIn(story::DefaultLanguage().code) : own;
}

std::vector<Page::NarrationPath> Page::NarrationPaths(const std::string& language) const {
  // A named clip ("Audio/Garden") has its languages beside it ("Audio/fr/Garden"); otherwise the
  // clip is found by the page's name.
  const std::string authored = authoredNarration_ ? authoredNarration_->path() : std::string();
  const std::string base = authored.empty() ? "Audio/" + gameObject()->name() : authored;
  const size_t slash = base.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? base : base.substr(slash + 1);
  const std::string& fallback = story::DefaultLanguage().code;
  std::vector<NarrationPath> paths;
  // With "fr" chosen and "en" as default, a named clip "Audio/Garden" gives "Audio/fr/Garden",
  // then "Audio/Garden". A page called Gate without a named clip gives "Audio/fr/Gate",
  // "Audio/en/Gate", then "Audio/Gate".
  if (language != fallback) paths.push_back({folder + language + "/" + file, language});
  // The default language's clip is the page's own, or the one in its language folder.
  if (authored.empty()) paths.push_back({folder + fallback + "/" + file, fallback});
  paths.push_back({base, fallback});
  return paths;
}

void Page::ReloadNarration(const std::string& language) {
  narrationWanted_ = language;
  // Starts again from the page's own clip, so a clip loaded for the previous language is not kept
  // when nothing is found for the new one.
  narration = authoredNarration_;
  narrationLanguage_ = language;
  engine::ResourceStore* store = engine::ResourceStore::Current();
  if (!store) return;
  for (const NarrationPath& candidate : NarrationPaths(language)) {
    if (authoredNarration_ && candidate.path == authoredNarration_->path()) {
      narrationLanguage_ = candidate.language;
      return;
    }
    if (!store->Exists(candidate.path, typeid(engine::AudioClip))) continue;
    // Loaded in one call rather than over several frames, because Activate hands the clip to the
    // audio source right afterwards.
    if (auto clip = store->Load<engine::AudioClip>(candidate.path)) {
      narration = clip;
      narrationLanguage_ = candidate.language;
      return;
    }
  }
}

void Page::WarnLanguageFallbacks(const std::string& language) const {
  const engine::StoryLanguage* chosen = story::FindLanguage(language);
  const engine::StoryLanguage& fallback = story::DefaultLanguage();
  // An unknown language or the default one has nothing to fall back from, so no warning is due.
  if (!chosen || chosen->code == fallback.code) return;
  const std::string page = "Page '" + gameObject()->name() + "': ";
  if (SubtitleIn(language).empty() && !SubtitleIn(fallback.code).empty())
    engine::Log::Warning(page + "no subtitle in " + chosen->name + " (subtitles." + language + "); it shows the " +
                         fallback.name + " one");
  if (narration && !narrationLanguage_.empty() && narrationLanguage_ != language)
    engine::Log::Warning(page + "no narration in " + chosen->name + " (" + NarrationPaths(language).front().path +
                         "); it plays the " + fallback.name + " one");
}

void Page::AddOption(Option* newOption) { options.emplace_back(newOption); }

void Page::AddVariable(SetVariable* newVariable) { variables.emplace_back(newVariable); }

void Page::ProcessVariables() {
  // Nodes run in registration order, so a later one sees what earlier ones wrote; destroyed nodes
  // are skipped.
  for (const auto& variable : variables)
    if (SetVariable* node = variable.get()) node->DoLogic();
}

void Page::SortOptions() {
  // An exchange sort that never swaps equal priorities, so registration order breaks ties.
  size_t i = 1;
  while (i < options.size()) {
    const Option* here = options[i].get();
    const Option* before = options[i - 1].get();
    if (here && before && here->priority > before->priority) {
      std::swap(options[i], options[i - 1]);
      // After a swap the moved option must be compared with its new predecessor, so the index goes
      // back one step net. Priorities 1, 3, 2 become 3, 1, 2, then 3, 2, 1, and the check of 2
      // against 3 ends the climb.
      if (i >= 2) i -= 2;
    }
    i += 1;
  }
}

void Page::ProcessOptions() {
  // An option destroyed since it registered can be neither sorted nor offered.
  std::erase_if(options, [](const engine::Ref<Option>& o) { return !o; });
  SortOptions();
  // Cleared first so that sides assigned by an earlier run cannot block the new assignment.
  upOption = downOption = leftOption = rightOption = nullptr;
  std::vector<Option*> leftOver;
  for (const auto& ref : options) {
    Option* option = ref.get();
    // An object switched off at creation (EnableIf) removes its option, whichever of the two
    // components ran first.
    if (!option->gameObject()->activeInHierarchy()) continue;
    if (!option->DoLogic()) continue;
    // Right is also the slot for a direction value outside the four named ones, so the pointer is
    // never null.
    engine::Ref<Option>* slot = &rightOption;
    switch (option->preferredDirection) {
      case Direction::Up: slot = &upOption; break;
      case Direction::Down: slot = &downOption; break;
      case Direction::Left: slot = &leftOption; break;
      case Direction::Right: slot = &rightOption; break;
    }
    // Options come in falling priority, so the highest one gets the side it asks for. Of two that
    // prefer right, with priorities 5 and 2, the first takes right and the second waits for the
    // free sides.
    if (!*slot) *slot = option;
    else leftOver.push_back(option);
  }
  for (Option* option : leftOver) {
    // Free sides are filled in the order up, down, left, right. With all four taken, the remaining
    // options are not offered.
    for (engine::Ref<Option>* slot : {&upOption, &downOption, &leftOption, &rightOption}) {
      if (!*slot) {
        *slot = option;
        break;
      }
    }
  }
}

// Maps the side names passed by LoadAllAsync to members; this and the two lookups below must agree
// on the same strings, as one name selects the flag, the neighbour and the option together.
bool* Page::LoadedFlag(const std::string& pageName) {
  if (pageName == "upPage") return &upLoaded;
  if (pageName == "downPage") return &downLoaded;
  if (pageName == "leftPage") return &leftLoaded;
  return &rightLoaded;
}

engine::Ref<Page>* Page::NeighbourSlot(const std::string& pageName) {
  if (pageName == "upPage") return &upPage;
  if (pageName == "downPage") return &downPage;
  if (pageName == "leftPage") return &leftPage;
  return &rightPage;
}

engine::Ref<Option>* Page::OptionSlot(const std::string& pageName) {
  if (pageName == "upPage") return &upOption;
  if (pageName == "downPage") return &downOption;
  if (pageName == "leftPage") return &leftOption;
  return &rightOption;
}

engine::Routine Page::LoadAllAsync() {
  // Each flag is raised by LoadOptionAsync on every way out, including a side without option or a
  // failed load; a path that left it down would keep this routine waiting and the later sides
  // unloaded.
  upLoaded = downLoaded = leftLoaded = rightLoaded = false;
  // One at a time: each load waits for the previous one.
  StartRoutine(LoadOptionAsync(upOption, "upPage"));
  while (!upLoaded) co_await engine::NextFrame{};
  StartRoutine(LoadOptionAsync(downOption, "downPage"));
  while (!downLoaded) co_await engine::NextFrame{};
  StartRoutine(LoadOptionAsync(leftOption, "leftPage"));
  while (!leftLoaded) co_await engine::NextFrame{};
  StartRoutine(LoadOptionAsync(rightOption, "rightPage"));
  while (!rightLoaded) co_await engine::NextFrame{};
}

// Both parameters are taken by value: the routine outlives the call that starts it, and a
// reference to the temporary name string would dangle after the first wait.
engine::Routine Page::LoadOptionAsync(engine::Ref<Option> option, std::string pageName) {
  if (!option) {
    *LoadedFlag(pageName) = true;
    co_await engine::NextFrame{};
    co_return;
  }
  // Copied before the wait, so the rest of the routine does not depend on the option still
  // existing.
  const std::string link = option->linkedPage;
  engine::Log::Info("Loading resource " + link + " on " + engine::ToText(engine::Time::frameCount()));
  // Applies to each side that has an option. With four options the last load begins no sooner than
  // about four seconds after LoadAllAsync starts.
  co_await engine::WaitForSeconds{1};

  Page* made = nullptr;
  engine::ResourceStore* store = engine::ResourceStore::Current();
  if (store) {
    auto request = store->LoadAsync("Pages/" + link, typeid(engine::TemplateAsset));
    co_await engine::NextFrame{};
    while (!request->isDone()) {
      engine::Log::Info(link + " progress: " + engine::ToText(request->progress()) + " " +
                        engine::ToText(engine::Time::frameCount()));
      co_await engine::NextFrame{};
    }
    if (engine::GameObject* root = request->templateRoot()) {
      // Made without a parent; ChangePage puts the page under the holder if it is chosen.
      engine::GameObject* copy = world()->Instantiate(*root);
      made = copy->GetComponent<Page>();
      if (!made) {
        engine::Log::Error(engine::ToText(gameObject()) + ": the page resource \"Pages/" + link +
                           "\" has no Page component at its root; the " + SideName(pageName) +
                           " side stays without a neighbour");
        world()->DestroyImmediate(copy);
      }
    } else {
      engine::Log::Error(engine::ToText(gameObject()) + ": no page resource \"Pages/" + link +
                         "\" for the option linked to \"" + link + "\"; the " + SideName(pageName) +
                         " side stays without a neighbour");
    }
  }

  if (made) {
    // A page's name is always the link that reached it.
    made->gameObject()->SetName(link);
    // Makes the new page end its own loading by switching itself off instead of activating.
    made->start = false;
    *NeighbourSlot(pageName) = made;
  } else {
    // The side behaves as a side without option: no text, no arrow, nothing to choose. The
    // other sides load and unlock as usual.
    *OptionSlot(pageName) = nullptr;
  }
  *LoadedFlag(pageName) = true;
  co_await engine::NextFrame{};
}

// The side's loaded flag only says that the neighbour exists; its display and narration load in
// its own routine, and loadFinished_ tells when that is over.
bool Page::ReadyToActivate(const Page* neighbour) { return neighbour && neighbour->loadFinished_; }

// Hands the story over to a loaded neighbour. nextPageTransform has two meanings: rotation angles
// in AR, and an offset of the holder's position in 2D. An unready page leaves everything as it is.
void Page::ChangePage(Page* pageToActivate, engine::Vector3 nextPageTransform, bool newForceMusicChange) {
  if (!ReadyToActivate(pageToActivate)) return;  // the choice logic only offers ready neighbours
  engine::Log::Info("Change page to " + engine::ToText(pageToActivate) + " on frame " +
                    engine::ToText(engine::Time::frameCount()));
  for (engine::Ref<Page>* neighbour : {&leftPage, &rightPage, &upPage, &downPage}) {
    Page* page = neighbour->get();
    if (page && page != pageToActivate) world()->Destroy(page->gameObject());
  }
  // Must be set before Activate, which reads it when it starts the music.
  pageToActivate->forceMusicChange = newForceMusicChange;
  pageToActivate->Activate();

  engine::Transform* parent = transform()->parent();
  engine::Transform* next = pageToActivate->transform();
  if (IsAR()) {
    // In this page's place, turned a quarter toward the chosen side.
    next->SetParent(transform(), false);
    next->SetLocalRotation(engine::Quaternion::identity());
    next->SetLocalScale(engine::Vector3::one());
    next->SetLocalPosition(engine::Vector3::zero());
    next->Rotate(nextPageTransform);
    // Moved up to the holder with its world pose kept, because this page is destroyed below and
    // would take a child with it.
    next->SetParent(parent, true);
  } else {
    // The holder jumps across the centre; the 2D turner brings it back, so the page slides in.
    next->SetParent(parent, true);
    if (parent) parent->SetPosition(parent->position() + nextPageTransform);
    // The page sits at the holder's origin and so shares its offset: a holder at zero moved by
    // (10, 0, 0) shows the page at 10 until it is brought back.
    next->SetLocalPosition(engine::Vector3::zero());
    next->SetLocalRotation(engine::Quaternion::identity());
    next->SetLocalScale(engine::Vector3::one());
    engine::Component* turner = parent ? story::ComponentNamed(*parent->gameObject(), "TouchTurner") : nullptr;
    // The holder's own turner is preferred; the search through the whole world is the fallback,
    // also for a page without parent.
    if (!turner) turner = story::FindComponentNamed(*world(), "TouchTurner");
    if (turner) story::CallMethodByName(*turner, "IgnoreTouch");
  }

  engine::Log::Info("DestroyThisPage");
  world()->Destroy(gameObject());
  // Asked for after the old page and the unchosen neighbours were given up for destruction, since
  // it is their assets that may no longer be needed.
  if (engine::ResourceStore* store = engine::ResourceStore::Current()) store->ReleaseUnusedAssets();
}
