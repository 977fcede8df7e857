/*
 * Turns the state of the running app into timed lines by comparing it, once per frame, with what
 * the frame before left in the fields. Observe leads: it handles a page change first, then newly
 * unlocked options, then copies the page's sides, and last looks at sound, the SDK and the cube.
 * That copy is what later explains a page change, because the new page is looked up among the old
 * page's neighbours. Log lines arrive separately through OnLog and share the same time column.
 */
#include "tools/headless/transcript.h"

#include <cstdio>

#include "app/presentation/audio_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/tracking/flenn_multi_target.h"
#include "app/story/page.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace tools {

namespace {

// The order matches the option and neighbour arrays in Observe, so one index means the same side
// in all of them and in sides_.
const char* const kSideNames[4] = {"up", "down", "left", "right"};

// Pads the number to seven characters so that the texts line up: 12.5 becomes two spaces, then
// 12.50s, then two spaces.
std::string Clock(double time) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%7.2fs  ", time);
  return buffer;
}

// A line break inside the text becomes a space, which keeps each transcript entry on one line.
// Quotes within the text are left as they are.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? std::string(" ") : std::string(1, c);
  return out + "\"";
}

// The page's name as the story knows it, without the "(Clone)" of an instantiated scene copy.
std::string PageName(const Page& page) {
  std::string name = page.gameObject()->name();
  // Cut only at the end of the name: "Cave(Clone)" has 11 characters, 7 go and "Cave" stays. The
  // length test comes first because the unsigned subtraction would wrap for a shorter name.
  const std::string clone = "(Clone)";
  if (name.size() >= clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  return name;
}

// The last source in the list counts as the current one. "-" means there are no sources at all,
// "none" that the last one is gone or has no clip; Sound relies on the difference.
std::string ClipOf(const std::vector<engine::Ref<engine::AudioSource>>& sources) {
  if (sources.empty()) return "-";
  engine::AudioSource* current = sources.back().get();
  if (!current || !current->clip) return "none";
  return current->clip->path();
}

}  // namespace

void Transcript::Line(double time, const std::string& text) { out_ << Clock(time) << text << '\n'; }

void Transcript::OnLog(double time, engine::LogLevel level, const std::string& text) {
  // Info lines stop here, among them the one ScriptedChoices logs for a choice, which PageChanged
  // tells in its own words.
  if (level == engine::LogLevel::Info) return;
  Line(time, std::string(engine::LogLevelName(level)) + ": " + text);
}

void Transcript::Observe(double time) {
  Page* page = Page::_instance.get();
  // Must run before the sides are copied below: PageChanged still needs those of the page that was
  // left.
  if (page != page_.get()) PageChanged(time, page);
  // pageUnlocked_ holds the state of the frame before, so the options are listed once per
  // unlocking, and again if the page locks and unlocks them anew.
  if (page && page->optionsUnlocked && !pageUnlocked_) {
    std::string shown;
    const engine::Ref<Option>* options[4] = {&page->upOption, &page->downOption, &page->leftOption, &page->rightOption};
    for (int i = 0; i < 4; ++i)
      if (Option* o = options[i]->get()) shown += (shown.empty() ? "" : ", ") + std::string(kSideNames[i]) + " " + Quoted(o->text);
    Line(time, "options: " + (shown.empty() ? std::string("none") : shown));
  }
  pageUnlocked_ = page && page->optionsUnlocked;
  // Copied afresh each frame, so a neighbour or option set late is still known when the page
  // turns. The text is kept by value and does not depend on the old page staying alive.
  if (page) {
    const engine::Ref<Page>* neighbours[4] = {&page->upPage, &page->downPage, &page->leftPage, &page->rightPage};
    const engine::Ref<Option>* options[4] = {&page->upOption, &page->downOption, &page->leftOption, &page->rightOption};
    for (int i = 0; i < 4; ++i) {
      sides_[static_cast<size_t>(i)].neighbour = *neighbours[i];
      Option* o = options[i]->get();
      sides_[static_cast<size_t>(i)].text = o ? o->text : std::string();
    }
    ar_ = page->arEnabled && page->arEnabled->GetInt() == 1;
  }
  Sound(time);
  Sdk(time);
  Cube(time);
}

// No hub counts as not tracked, so a hub that goes away while tracking also gives "cube lost".
void Transcript::Cube(double time) {
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  const bool tracked = hub && hub->isTracking();
  if (tracked != cubeTracked_) Line(time, tracked ? "cube found" : "cube lost");
  cubeTracked_ = tracked;
}

void Transcript::PageChanged(double time, Page* page) {
  // The first page has no page before it, so it is announced without a choice.
  if (page_.id() != engine::ObjectId{} && page) {
    for (size_t i = 0; i < 4; ++i) {
      if (sides_[i].neighbour.get() != page) continue;
      // If the script took "left" and the new page was the left neighbour (index 2), the script is
      // named. If the page came from another side, the wording follows the mode last seen on the
      // old page.
      std::string how = scriptedSide_ == kSideNames[i] ? "the script's choose event"
                        : ar_                          ? "turning the cube"
                                                       : "moving the cube";
      Line(time, std::string("chose ") + kSideNames[i] + " " + Quoted(sides_[i].text) + " by " + how);
      break;
    }
  }
  // A scripted side explains one page change only; left in place, it could claim a later turn made
  // by hand.
  scriptedSide_.clear();
  page_ = page;
  pageUnlocked_ = false;
  // Emptied so that no neighbour of the old page can match later. Observe fills them again in this
  // same frame when there is a page.
  for (auto& s : sides_) s = Side{};
  if (!page) return;
  std::string line = "page " + PageName(*page);
  if (page->narration) {
    char length[32];
    std::snprintf(length, sizeof length, " (narration %.1f s)", static_cast<double>(page->narration->length()));
    line += length;
  }
  Line(time, line);
  if (!page->subtitleEnglish.empty()) Line(time, "  " + Quoted(page->subtitleEnglish));
}

void Transcript::Sound(double time) {
  engine::World* world = engine::World::Current();
  engine::GameObject* manager = world ? world->Find("AudioManager") : nullptr;
  AudioManager* audio = manager ? manager->GetComponent<AudioManager>() : nullptr;
  // The last names are kept while there is no manager, so one that comes back with the same clips
  // adds no line.
  if (!audio) return;
  std::string music = ClipOf(audio->musicSources), ambience = ClipOf(audio->ambienceSources);
  // A manager's first, empty source is silence before any page, not a change.
  if (music != music_ && !(music_ == "-" && music == "none")) Line(time, "music: " + music);
  if (ambience != ambience_ && !(ambience_ == "-" && ambience == "none")) Line(time, "ambience: " + ambience);
  music_ = music;
  ambience_ = ambience;
}

void Transcript::Sdk(double time) {
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  if (!sdk) return;
  // Waiting for landscape is part of the compared text, so the end of the wait shows as a new
  // "view: headset" line.
  std::string view = sdk->viewMode == FlennCube::FlennCubeBase::ViewMode::HEADSET
                         ? (sdk->waitingForLandscape() ? "headset, waiting for the phone to turn to landscape" : "headset")
                         : "fullscreen";
  std::string menu = sdk->menuIsOpen() ? "open" : "closed";
  std::string torch = sdk->isFlashOn() ? "on" : "off";
  // A start in the defaults says nothing; a start in the headset view (a reloaded scene) does.
  if (view != view_ && !(view_.empty() && view == "fullscreen")) Line(time, "view: " + view);
  // An empty last value means the SDK is seen for the first time: menu and torch are then only
  // recorded, whatever their state.
  if (menu != menu_ && !menu_.empty()) Line(time, "menu: " + menu);
  if (torch != torch_ && !torch_.empty()) Line(time, "torch: " + torch);
  view_ = view;
  menu_ = menu;
  torch_ = torch;
}

}  // namespace tools
