/*
 * Writes a timed account of a run by comparing what it finds in the world with what it remembers
 * from the frame before. Observe drives it: the page change comes first, then options, sound, SDK,
 * cube, shell screens and plugin screens, and last the wait hints, which read what the earlier
 * steps stored. The steps print a difference and then update their memory, so an unchanged frame
 * adds nothing. NoteScriptedChoice has to be called before Observe sees the page change it
 * explains.
 */
#include "tools/headless/transcript.h"

#include <algorithm>
#include <cstdio>

#include "app/presentation/audio_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/tracking/flenn_multi_target.h"
#include "app/story/page.h"
#include "app/story/story_language.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/platform.h"

namespace tools {

namespace {

// The order matches sides_ and the option and neighbour arrays in Observe. The names are also
// compared with the side given to NoteScriptedChoice, so they must stay spelt the same.
const char* const kSideNames[4] = {"up", "down", "left", "right"};

std::string Clock(double time) {
  char buffer[32];
  // The time is padded to seven characters so that the texts line up: 3.5 gives "   3.50s  ".
  std::snprintf(buffer, sizeof buffer, "%7.2fs  ", time);
  return buffer;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? std::string(" ") : std::string(1, c);
  return out + "\"";
}

// The page's name as the story knows it, without the "(Clone)" of an instantiated scene copy.
std::string PageName(const Page& page) {
  // Only a suffix is cut, and only once: "Cave(Clone)" gives "Cave", while a "(Clone)" in the
  // middle of a name stays.
  std::string name = page.gameObject()->name();
  const std::string clone = "(Clone)";
  if (name.size() >= clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  return name;
}

std::string ClipOf(const std::vector<engine::Ref<engine::AudioSource>>& sources) {
  if (sources.empty()) return "-";
  // The last source in the list is taken as the one playing. "-" means there are no sources at all
  // and "none" means the last one has no clip; Sound tells the two apart.
  engine::AudioSource* current = sources.back().get();
  if (!current || !current->clip) return "none";
  return current->clip->path();
}

}  // namespace

// Line by line, flushed: a transcript piped from a window run shows the story as it goes.
void Transcript::Line(double time, const std::string& text) { out_ << Clock(time) << text << '\n' << std::flush; }

void Transcript::OnLog(double time, engine::LogLevel level, const std::string& text) {
  if (level == engine::LogLevel::Info) return;
  Line(time, std::string(engine::LogLevelName(level)) + ": " + text);
}

void Transcript::Observe(double time) {
  Page* page = Page::_instance.get();
  // PageChanged must run before the sides are refreshed below, because it looks for the new page
  // among the neighbours stored for the old one.
  if (page != page_.get()) PageChanged(time, page);
  // The options are printed on the frame they unlock. PageChanged clears pageUnlocked_, so the
  // next page prints its own even if it is unlocked from the start.
  if (page && page->optionsUnlocked && !pageUnlocked_) {
    std::string shown;
    const engine::Ref<Option>* options[4] = {&page->upOption, &page->downOption, &page->leftOption, &page->rightOption};
    // Sides without an option are left out, giving for example: left "Run", right "Hide".
    for (int i = 0; i < 4; ++i)
      if (Option* o = options[i]->get()) shown += (shown.empty() ? "" : ", ") + std::string(kSideNames[i]) + " " + Quoted(o->TextFor(story::ChosenLanguage()));
    Line(time, "options: " + (shown.empty() ? std::string("none") : shown));
  }
  pageUnlocked_ = page && page->optionsUnlocked;
  // The sides are copied every frame while a page is up, so the last state before a page change is
  // at hand when the old page's own options may no longer be.
  if (page) {
    const engine::Ref<Page>* neighbours[4] = {&page->upPage, &page->downPage, &page->leftPage, &page->rightPage};
    const engine::Ref<Option>* options[4] = {&page->upOption, &page->downOption, &page->leftOption, &page->rightOption};
    for (int i = 0; i < 4; ++i) {
      sides_[static_cast<size_t>(i)].neighbour = *neighbours[i];
      Option* o = options[i]->get();
      sides_[static_cast<size_t>(i)].text = o ? o->TextFor(story::ChosenLanguage()) : std::string();
    }
    // A page without the arEnabled setting counts as not AR. With no page at all the last value
    // stays.
    ar_ = page->arEnabled && page->arEnabled->GetInt() == 1;
  }
  Sound(time);
  Sdk(time);
  Cube(time);
  Screens(time);
  PluginScreens(time);
  Waiting(time);
}

void Transcript::NotePress(double time, const ScreenButton& button, const std::string& how) {
  Line(time, "pressed [" + button.label + "] by " + how);
}

void Transcript::Screens(double time) {
  engine::World* world = engine::World::Current();
  std::vector<ShellScreen> now = world ? ShellScreensUpNow(*world) : std::vector<ShellScreen>{};
  // A screen is the same one only if both the object and the kind match.
  auto same = [](const ShellScreen& a, const ShellScreen& b) { return a.id == b.id && a.kind == b.kind; };
  // Screens that went are reported before the ones that came, so a switch reads as "screen gone"
  // followed by "screen".
  for (auto it = screens_.begin(); it != screens_.end();) {
    auto still = std::find_if(now.begin(), now.end(), [&](const ShellScreen& s) { return same(s, *it); });
    if (still == now.end()) {
      Line(time, "screen gone: " + it->heading);
      it = screens_.erase(it);
    } else {
      // A screen that fills in while up (the headset picker's rows) shows its new buttons.
      auto labels = [](const std::vector<ScreenButton>& buttons) {
        std::vector<std::string> out;
        for (const ScreenButton& b : buttons) out.push_back(b.label);
        return out;
      };
      // Only the labels are compared. A button that merely turns grey prints nothing, but its new
      // state is still stored below, because Waiting offers only pressable buttons.
      if (labels(still->buttons) != labels(it->buttons) && !still->buttons.empty())
        Line(time, "  " + ButtonList(still->buttons));
      it->buttons = still->buttons;  // pressable or greyed as they are now
      ++it;
    }
  }
  for (ShellScreen& screen : now) {
    if (std::any_of(screens_.begin(), screens_.end(), [&](const ShellScreen& s) { return same(s, screen); })) continue;
    Line(time, "screen: " + screen.heading + (screen.buttons.empty() ? "" : " \u2014 " + ButtonList(screen.buttons)));
    for (const std::string& text : screen.texts) Line(time, "  " + Quoted(text));
    // Appending keeps the order of appearance, which Waiting reads from the back. The screen is
    // moved from here, so its lines have to be printed first.
    screens_.push_back(std::move(screen));
  }
}

void Transcript::PluginScreens(double time) {
  engine::Platform* platform = engine::Platform::Current();
  engine::HeadlessDevicePlugin* plugin = platform ? platform->headlessDevicePlugin() : nullptr;
  if (!plugin) return;
  const std::vector<engine::PluginScreenShown>& shown = plugin->screensShown();
  auto heading = [](const engine::PluginScreenShown& s) { return s.message.empty() ? s.title : s.message; };
  // The counter remembers how far the plugin's record has been read. This and the stored indexes
  // rely on the record growing only at its end.
  for (; pluginScreensSeen_ < shown.size(); ++pluginScreensSeen_) {
    const engine::PluginScreenShown& s = shown[pluginScreensSeen_];
    std::string buttons;
    for (const std::string& b : s.buttons) buttons += (buttons.empty() ? "[" : " [") + b + "]";
    Line(time, "screen: " + heading(s) + (buttons.empty() ? "" : " \u2014 " + buttons));
    // A screen without an answer is not put on the open list, so it never gets a "screen gone"
    // line.
    if (s.answer.empty()) Line(time, "  nobody answers it: a script's plugin section plays the user here");
    else pluginScreensOpen_.push_back(pluginScreensSeen_);
  }
  for (auto it = pluginScreensOpen_.begin(); it != pluginScreensOpen_.end();) {
    const engine::PluginScreenShown& s = shown[*it];
    if (s.open) {
      ++it;
      continue;
    }
    // An answer that names one of the screen's buttons is shown as a press, such as "(pressed
    // [OK])"; another answer is shown as it is.
    const bool isButton = std::find(s.buttons.begin(), s.buttons.end(), s.answer) != s.buttons.end();
    Line(time, "screen gone: " + heading(s) + " (" + (isButton ? "pressed [" + s.answer + "]" : s.answer) + ")");
    it = pluginScreensOpen_.erase(it);
  }
}

void Transcript::Waiting(double time) {
  if (!waitHints_) return;
  // What the run waits at: the screen in front that waits for the player, else the story.
  std::string subject, hint;
  std::vector<ScreenButton> presses;
  for (auto it = screens_.rbegin(); it != screens_.rend() && subject.empty(); ++it) {
    for (const ScreenButton& b : it->buttons)
      if (b.pressable) presses.push_back(b);
    // A screen with neither a pressable button nor a hint does not hold the run up, so the search
    // goes on to the one behind it. Nothing has been collected in presses at this point, so no
    // buttons carry over.
    if (presses.empty() && it->hint.empty()) continue;
    subject = "waiting at " + it->kind;
    hint = it->hint;
    if (!presses.empty()) hint += std::string(hint.empty() ? "" : " or ") + "press a button with a script's click event";
  }
  Page* page = Page::_instance.get();
  // The cube is asked for only on an AR page and only until it has been tracked once. After that a
  // lost cube no longer counts as the reason for waiting.
  if (subject.empty() && page && ar_ && FlennMultiTarget::instance() && !cubeEverTracked_) {
    subject = "waiting for the cube";
    hint = "show it with a script's track event ({at: T, track: {target: FlennCube, status: tracked}})";
  } else if (subject.empty() && page && page->optionsUnlocked) {
    subject = "waiting at page " + PageName(*page);
    const bool any = page->upOption.get() || page->downOption.get() || page->leftOption.get() || page->rightOption.get();
    hint = any ? "take a side with a script's choose event ({at: T, choose: left})" : "the story ends here";
  }
  // A new subject restarts the clock. The empty subject counts as one too, so a wait that is
  // interrupted starts again from zero.
  if (subject != waitSubject_) {
    waitSubject_ = subject;
    waitSince_ = time;
    waitSaid_ = false;
  }
  // The small tolerance lets a sum of frame times that lands just under the limit, say 4.9999999,
  // count as five seconds. waitSaid_ keeps the hint to once per wait.
  if (subject.empty() || waitSaid_ || time - waitSince_ + 1e-6 < kWaitSeconds) return;
  waitSaid_ = true;
  Line(time, subject + ": " + hint + ", see docs/headless-script.md");
  // The current time goes into the sample events, so a hint at 12.5 s offers lines with "at:
  // 12.50" that can be copied into a script.
  char at[32];
  std::snprintf(at, sizeof at, "%.2f", time);
  for (const ScreenButton& b : presses)
    Line(time, "  [" + b.label + "]  - {at: " + at + ", click: {object: \"" + b.path + "\"}}");
}

void Transcript::Cube(double time) {
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  // Without a tracking hub the cube counts as not tracked, so a hub that goes away while tracking
  // prints "cube lost".
  const bool tracked = hub && hub->isTracking();
  if (tracked != cubeTracked_) Line(time, tracked ? "cube found" : "cube lost");
  cubeTracked_ = tracked;
  cubeEverTracked_ = cubeEverTracked_ || tracked;
}

void Transcript::PageChanged(double time, Page* page) {
  // A choice is reported only when one page follows another. The first page has no predecessor,
  // and a frame without a page in between clears both page_ and sides_.
  if (page_.id() != engine::ObjectId{} && page) {
    for (size_t i = 0; i < 4; ++i) {
      // The first side whose neighbour is the new page wins, in the order up, down, left, right.
      // If none matches, the story got there another way and no "chose" line is printed.
      if (sides_[i].neighbour.get() != page) continue;
      const std::string turn = ar_ ? "turning the cube" : "moving the cube";
      // The scripted reason counts only if its side is the one taken. "--auto" gets the movement
      // added, as in "--auto turning the cube"; another reason is printed as given, and an
      // unscripted turn is named by ar_ alone.
      std::string how = scriptedSide_ == kSideNames[i] ? (scriptedHow_ == "--auto" ? "--auto " + turn : scriptedHow_)
                        : ar_                          ? "turning the cube"
                                                       : "moving the cube";
      Line(time, std::string("chose ") + kSideNames[i] + " " + Quoted(sides_[i].text) + " by " + how);
      break;
    }
  }
  // A scripted choice explains one page change at most; left in place it would claim a later,
  // unscripted one.
  scriptedSide_.clear();
  page_ = page;
  pageUnlocked_ = false;
  for (auto& s : sides_) s = Side{};
  // The state above is reset even when the page went away, so the next page starts clean.
  if (!page) return;
  std::string line = "page " + PageName(*page);
  if (page->narration) {
    char length[32];
    std::snprintf(length, sizeof length, " (narration %.1f s)", static_cast<double>(page->narration->length()));
    line += length;
  }
  Line(time, line);
  // The subtitle the player reads: in the chosen language (the default one where the page has none).
  const std::string& subtitle = page->SubtitleFor(story::ChosenLanguage());
  if (!subtitle.empty()) Line(time, "  " + Quoted(subtitle));
}

void Transcript::Sound(double time) {
  engine::World* world = engine::World::Current();
  engine::GameObject* manager = world ? world->Find("AudioManager") : nullptr;
  AudioManager* audio = manager ? manager->GetComponent<AudioManager>() : nullptr;
  // Without an audio manager the last known music and ambience stay, so a manager that comes back
  // with the same clips prints nothing.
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
  std::string view = sdk->viewMode == FlennCube::FlennCubeBase::ViewMode::HEADSET
                         ? (sdk->waitingForLandscape() ? "headset, waiting for the phone to turn to landscape" : "headset")
                         : "fullscreen";
  std::string menu = sdk->menuIsOpen() ? "open" : "closed";
  std::string torch = sdk->isFlashOn() ? "on" : "off";
  // A start in the defaults says nothing; a start in the headset view (a reloaded scene) does.
  if (view != view_ && !(view_.empty() && view == "fullscreen")) Line(time, "view: " + view);
  // The menu and the torch are silent on first sight, whatever their state, because an empty
  // memory means that no SDK was seen yet. The view differs: a first sight in headset mode is
  // printed.
  if (menu != menu_ && !menu_.empty()) {
    Line(time, "menu: " + menu);
    if (sdk->menuIsOpen()) Line(time, "  " + ButtonList(MenuButtonsNow()));
  }
  if (torch != torch_ && !torch_.empty()) Line(time, "torch: " + torch);
  view_ = view;
  menu_ = menu;
  torch_ = torch;
}

}  // namespace tools
