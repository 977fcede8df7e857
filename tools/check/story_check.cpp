/*
 * Examines a loaded story without playing it and reports what would keep its pages, options,
 * narration or resources from working. CheckStory hands the story to a Checker, whose Run goes
 * through scenes, pages, resources and languages, gathers the findings in one list, then sorts it
 * and removes repeats. Whether something can happen is judged by the values a variable may take:
 * Reach tests a condition against them, CanShow combines the results for an option, and
 * ReachablePages follows the options that can show from the start pages onward. The story itself
 * is only read.
 */
#include "tools/check/story_check.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>

#include "engine/core/content_value.h"
#include "tools/check/file_formats.h"
#include "tools/check/language_check.h"

namespace tools {

namespace {

// The question mark after the switch is for a value outside the enumerators; OperationName and
// TypeName do the same.
const char* DirectionName(Direction d) {
  switch (d) {
    case Direction::Up: return "Up";
    case Direction::Down: return "Down";
    case Direction::Left: return "Left";
    case Direction::Right: return "Right";
  }
  return "?";
}

const char* OperationName(ComparisonOperation op) {
  switch (op) {
    case ComparisonOperation::LessThan: return "LessThan";
    case ComparisonOperation::GreaterThan: return "GreaterThan";
    case ComparisonOperation::EqualTo: return "EqualTo";
    case ComparisonOperation::NotEqualTo: return "NotEqualTo";
    case ComparisonOperation::True: return "True";
    case ComparisonOperation::False: return "False";
  }
  return "?";
}

const char* TypeName(SavableType t) {
  switch (t) {
    case SavableType::String: return "String";
    case SavableType::Int: return "Int";
    case SavableType::Float: return "Float";
  }
  return "?";
}

// True means exactly 1 and False exactly 0, so a variable holding 2 satisfies neither, while
// NotEqualTo 0 accepts it.
bool Holds(ComparisonOperation op, int v, int compareTo) {
  switch (op) {
    case ComparisonOperation::LessThan: return v < compareTo;
    case ComparisonOperation::GreaterThan: return v > compareTo;
    case ComparisonOperation::EqualTo: return v == compareTo;
    case ComparisonOperation::NotEqualTo: return v != compareTo;
    case ComparisonOperation::True: return v == 1;
    case ComparisonOperation::False: return v == 0;
  }
  return false;
}

bool AnyWrite(const StoryFiles& story, const std::string& variable) {
  if (variable == "arEnabled") return true;  // the mode always has a value
  for (const auto& p : story.pages)
    for (const auto& w : p.writes)
      if (w.variable == variable) return true;
  return false;
}

// " (did you mean 'visits'?)" when a variable something sets is one edit away from `variable`.
std::string DidYouMeanVariable(const StoryFiles& story, const std::string& variable) {
  // The set is sorted, so when several names are one edit away the suggestion is the
  // alphabetically first one, whatever the page order.
  std::set<std::string> names;
  for (const auto& p : story.pages)
    for (const auto& w : p.writes) names.insert(w.variable);
  for (const auto& name : names)
    if (name != variable && engine::EditDistance(name, variable) == 1) return " (did you mean '" + name + "'?)";
  return "";
}

// Returns a pointer into the story's own pages, valid as long as they are, or null when nothing
// writes the variable. The first write in page order stands for the variable, its type included.
const StoryWrite* FirstWrite(const StoryFiles& story, const std::string& variable) {
  for (const auto& p : story.pages)
    for (const auto& w : p.writes)
      if (w.variable == variable) return &w;
  return nullptr;
}

// Runs the test over the values the variable can take. With values {0, 1, 3} and the test 'greater
// than 2', canHold becomes true through 3 and alwaysHolds false through 0. A variable not read as
// a number is tested as the single value 0.
ConditionReach Reach(const StoryFiles& story, const std::string& variable, bool numberRead,
                     const std::function<bool(int)>& holds) {
  ConditionReach r;
  r.variableNeverSet = !AnyWrite(story, variable);
  std::optional<std::set<int>> values = numberRead ? PossibleIntValues(story, variable) : std::set<int>{0};
  // Without a list of values no bound is known, so the result goes back before canHold and
  // alwaysHolds are touched.
  if (!values) return r;  // anything is possible
  // These are the answers for an empty set: canHold needs one value to turn it true, alwaysHolds
  // one to turn it false.
  r.canHold = false;
  r.alwaysHolds = true;
  for (int v : *values) {
    bool h = holds(v);
    r.canHold = r.canHold || h;
    r.alwaysHolds = r.alwaysHolds && h;
  }
  return r;
}

std::string ValuesText(const StoryFiles& story, const std::string& variable) {
  auto values = PossibleIntValues(story, variable);
  if (!values) return "";
  std::string s;
  for (int v : *values) s += (s.empty() ? "" : ", ") + std::to_string(v);
  return s;
}

// The sides ProcessOptions gives the options that are offered, in the page's own rules: by
// priority (stable), preferred side first, then the first free side in the order up, down,
// left, right. A dropped option maps to nullopt.
std::map<const StoryOption*, std::optional<Direction>> AssignSides(const std::vector<const StoryOption*>& offered) {
  // Sorting a copy leaves the caller's order alone. Options of equal priority keep their order, so
  // the one listed earlier on the page gets the side both want.
  std::vector<const StoryOption*> sorted = offered;
  std::stable_sort(sorted.begin(), sorted.end(), [](const StoryOption* a, const StoryOption* b) { return a->priority > b->priority; });
  std::map<const StoryOption*, std::optional<Direction>> out;
  const StoryOption* slots[4] = {nullptr, nullptr, nullptr, nullptr};
  std::vector<const StoryOption*> leftOver;
  for (const StoryOption* o : sorted) {
    int side = static_cast<int>(o->preferred);
    if (side >= 0 && side < 4 && !slots[side]) {
      slots[side] = o;
      out[o] = o->preferred;
    } else {
      // Displaced options wait until the preferred sides have been handed out. With A (priority 3,
      // Up), B (2, Up) and C (1, Down), B would take Down if it were placed at once; waiting lets
      // C keep Down and sends B to Left.
      leftOver.push_back(o);
    }
  }
  for (const StoryOption* o : leftOver) {
    // The entry is made before a side is found, so an option that finds all four slots taken is
    // still in the map.
    out[o] = std::nullopt;
    for (int side = 0; side < 4; ++side)
      if (!slots[side]) {
        slots[side] = o;
        // The cast back relies on Direction numbering its four sides 0 to 3.
        out[o] = static_cast<Direction>(side);
        break;
      }
  }
  return out;
}

std::string Seconds(float s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f s", static_cast<double>(s));
  return buffer;
}

// Keeps a reference to the story, so the StoryFiles must outlive the checker. The check methods
// append to out_ through Error and Warn and need not care about order, because Run sorts at the
// end.
class Checker {
 public:
  explicit Checker(const StoryFiles& story) : story_(story) {}

  std::vector<Finding> Run() {
    out_ = story_.readerErrors;
    out_.insert(out_.end(), story_.structure.begin(), story_.structure.end());
    // When hasApp is false, only the reader's and the structure findings are returned, in the
    // order they came and without the sorting and merging below.
    if (!story_.hasApp) return out_;
    Scenes();
    // A file the YAML reader refused may hold links and references nobody can see: what no
    // path reaches and what nothing uses is then unknown, and saying it would only bury the
    // syntax error under findings that go away with it.
    const bool completeStory = story_.unparsedFiles.empty();
    // Holds indices into story_.pages, not names, because a scene's page and a page file may share
    // a name.
    std::set<size_t> reachable = ReachablePages(story_);
    for (size_t i = 0; i < story_.pages.size(); ++i) {
      const StoryPage& page = story_.pages[i];
      PageName(page);
      if (completeStory && !reachable.count(i)) {
        Warn(page.at, page.resource.empty() ? "the page '" + page.name + "' is not a start page and no link leads to it; it never plays"
                                            : "no path of options leads to the page '" + page.name + "' from a start page");
      }
      if (page.options.empty() && page.tag != "Ending")
        Warn(page.at, "the page '" + page.name + "' has no options and is not marked as an ending (tag: Ending); "
                      "explore counts it as a dead end");
      Links(page);
      Conditions(page);
      SideConflicts(page);
      Narration(page);
    }
    if (completeStory) UnusedResources();
    for (Finding& f : CheckLanguages(story_)) out_.push_back(std::move(f));
    // Sorting by file, line and column groups the findings by place; stability keeps those at one
    // spot in the order they were made.
    std::stable_sort(out_.begin(), out_.end(), [](const Finding& a, const Finding& b) {
      return std::tie(a.at.file, a.at.line, a.at.column) < std::tie(b.at.file, b.at.line, b.at.column);
    });
    // Two scenes may find the same fault in a shared resource.
    std::set<std::string> seen;
    // insert returns false for a text already seen, so the first of several equal findings stays.
    // It must run on the formatted text, which is what the reader of the report would see twice.
    std::erase_if(out_, [&seen](const Finding& f) { return !seen.insert(FormatFinding(f)).second; });
    // A scene that builds its start page from the page's file (`page: NAME`) finds that file's
    // faults again at the entry; the page file's own line says it.
    std::set<std::pair<FindingLevel, std::string>> inResources;
    std::set<std::string> sceneFiles;
    for (const auto& scene : story_.scenes) sceneFiles.insert(scene.file);
    for (const auto& f : out_)
      if (f.at.file.rfind("resources/", 0) == 0) inResources.insert({f.level, f.message});
    // Level and message must both match, while the position is left out because it differs between
    // the two files. A scene finding with no twin under resources/ stays.
    std::erase_if(out_, [&](const Finding& f) {
      return sceneFiles.count(f.at.file) && inResources.count({f.level, f.message});
    });
    return out_;
  }

 private:
  void Error(const FileMark& at, const std::string& m) { out_.push_back({at, FindingLevel::Error, m}); }
  void Warn(const FileMark& at, const std::string& m) { out_.push_back({at, FindingLevel::Warning, m}); }

  void Scenes() {
    bool anyForces2D = false;
    // forceAR wins when a page sets both flags, so such a page does not count as forcing 2D.
    for (const auto& p : story_.pages) anyForces2D = anyForces2D || (p.start && p.force2D && !p.forceAR);
    for (const auto& scene : story_.scenes) {
      if (story_.unparsedFiles.count(scene.file)) continue;  // its syntax error says it all
      if (scene.startPages.empty()) {
        Error({scene.file, 1, 1}, "the scene has no start page (a Page with start: true); its story never begins");
        continue;
      }
      if (scene.startPages.size() > 1) {
        const StoryPage& second = story_.pages[scene.startPages[1]];
        Warn(second.at, "the scene has " + std::to_string(scene.startPages.size()) +
                            " start pages; each activates itself and the last one wins");
      }
      const StoryPage& start = story_.pages[scene.startPages.front()];
      // An unforced scene plays in the stored mode: AR on a fresh install, 2D after a scene forced it.
      bool ar = start.forceAR || !start.force2D;
      // For a start page with neither flag, ar is true and twoD follows anyForces2D, so both
      // displays may be needed. With force2D alone only 2DFrame is checked; with forceAR, whether
      // or not force2D is set too, only Cube.
      bool twoD = (start.force2D && !start.forceAR) || (!start.forceAR && !start.force2D && anyForces2D);
      if (ar) Display(start, "Cube", "AR");
      if (twoD) Display(start, "2DFrame", "2D");
    }
  }

  // Makes at most one finding: a missing display is reported at the start page that needs it, a
  // display without a Cube at its own file.
  void Display(const StoryPage& start, const std::string& path, const std::string& mode) {
    const ResourceFile* r = story_.Resource(path);
    if (!r || r->extension != ".yaml") {
      Error(start.at, "the page '" + start.name + "' starts in " + mode + " mode, which needs the cube display resources/" +
                          path + ".yaml; there is none, so no page shows its options");
      return;
    }
    // When the reader has already complained about this file, the missing Cube may be a mere
    // consequence, so it is not reported on top.
    if (std::find(r->rootComponents.begin(), r->rootComponents.end(), "Cube") == r->rootComponents.end() &&
        !HasReaderError(r->file))
      Error({r->file, 1, 1}, "the cube display '" + path + "' has no Cube component at its root; no page shows its options");
  }

  // A page plays under the link that reached it, the file's name: a different `name:` in the
  // file is ignored, and an author who renamed one of the two likely meant the other.
  void PageName(const StoryPage& page) {
    // Pages that live in a scene have an empty resource and so no file name to disagree with.
    if (page.resource.empty() || page.objectName.empty() || page.objectName == page.name) return;
    Warn(page.objectNameAt, "the page file resources/" + page.resource + ".yaml says name: '" + page.objectName +
                                "', but a page plays under its file's name ('" + page.name + "': its narration is Audio/" +
                                page.name + " and links name it so); rename the file or the name to match");
  }

  // Where a link names a page that lives in a scene: links load page files only.
  std::string ScenePageNote(const std::string& link) const {
    // Page files are passed over here. The text starts with a semicolon so that it can be appended
    // to an error, and it is empty when no scene page has the name.
    for (const auto& p : story_.pages) {
      if (!p.resource.empty() || p.name != link || p.scene < 0) continue;
      const std::string& scene = story_.scenes[static_cast<size_t>(p.scene)].file;
      return "; '" + link + "' is " + (p.start ? "the start page" : "a page") + " in " + scene + ":" +
             std::to_string(p.at.line) + ", and a link loads only page files from resources/Pages/, so to come back to it, "
             "copy the page to resources/Pages/" + link + ".yaml (without start: true) and link to that";
    }
    return "";
  }

  void Links(const StoryPage& page) {
    std::vector<std::string> pageNames;
    for (const auto& p : story_.pages)
      if (!p.resource.empty()) pageNames.push_back(p.name);
    for (const auto& o : page.options) {
      if (!o.linkVariable.empty()) {
        // A variable can lead to several pages, so each possible value is checked by itself and
        // can bring its own error.
        std::vector<std::string> links = PossibleLinks(story_, o);
        if (links.empty()) {
          Error(o.linkAt, "the option '" + o.object + "' takes its link from the story variable '" + o.linkVariable +
                              "', which no SetVariable sets to a page name" + DidYouMeanVariable(story_, o.linkVariable));
        }
        for (const auto& link : links)
          if (!story_.PageForLink(link))
            Error(o.linkAt, "the option '" + o.object + "' can link to '" + link + "' through '" + o.linkVariable +
                                "', but there is no page resources/Pages/" + link + ".yaml" + ScenePageNote(link));
        // The variable takes the place of linkedPage, so an empty fixed link is no error for this
        // option.
        continue;
      }
      if (o.link.empty()) {
        Error(o.linkAt, "the option '" + o.object + "' has no linkedPage; when offered, its page's options never unlock");
      } else if (const ResourceFile* file = story_.Resource("Pages/" + o.link);
                 !story_.PageForLink(o.link) && file && file->extension == ".yaml") {
        // A YAML file stands at the link's path but gave no page. If the reader has an error for
        // it, the missing Page component may only follow from that, so the link adds nothing.
        if (!HasReaderError(file->file))
          Error(o.linkAt, "the option '" + o.object + "' links to '" + o.link + "', but " + file->file +
                              " has no Page component at its root");
      } else if (!story_.PageForLink(o.link)) {
        // A scene page with exactly this name explains the failure better than a similar spelling,
        // so NearestName is asked only when the note is empty.
        std::string note = ScenePageNote(o.link);
        std::string near = note.empty() ? engine::NearestName(o.link, pageNames) : std::string();
        Error(o.linkAt, "the option '" + o.object + "' links to the page '" + o.link + "', but there is no resources/Pages/" +
                            o.link + ".yaml" + (near.empty() ? "" : " (did you mean '" + near + "'?)") + note);
      }
    }
  }

  // Lets other checks stay quiet about faults that may follow from one the reader has reported.
  // The path is compared as plain text, so it must have the same form as the one in the findings.
  bool HasReaderError(const std::string& file) const {
    for (const auto& e : story_.readerErrors)
      if (e.at.file == file) return true;
    return false;
  }

  void Conditions(const StoryPage& page) {
    for (const auto& o : page.options) {
      for (const auto& c : o.conditions) {
        ConditionReach r = ReachOf(story_, c);
        // ReachOf tested this condition against 0 alone. A String variable with EqualTo 0 is
        // therefore reported as always showing, and with GreaterThan 0 as never showing. The
        // checks below, which look at written values, are then skipped.
        if (c.type != SavableType::Int) {
          Warn(c.at, "the condition on '" + c.variable + "' reads a " + TypeName(c.type) +
                         " variable as a number, which is always 0, so the option '" + o.object + "' " +
                         (r.canHold ? "always shows" : "never shows"));
          continue;
        }
        // A mismatch between reading and writing does not end the checks, so a warning about the
        // values can follow for the same condition.
        if (const StoryWrite* w = FirstWrite(story_, c.variable); w && w->type != SavableType::Int) {
          Warn(c.at, "the condition compares '" + c.variable + "' as a number, but it is written as " + TypeName(w->type) +
                         " at " + w->at.file + ":" + std::to_string(w->at.line));
        }
        // Builds a text such as 'visits' GreaterThan 2. True and False ignore compareTo, so no
        // number is printed after them.
        std::string test = "'" + c.variable + "' " + OperationName(c.operation) +
                           (c.operation == ComparisonOperation::True || c.operation == ComparisonOperation::False
                                ? std::string()
                                : " " + std::to_string(c.compareTo));
        // Testing variableNeverSet first gives an unset variable one finding with a spelling hint,
        // whether or not its condition holds at 0. For a variable that is set, only a condition
        // that cannot hold is reported; one that always holds passes silently.
        if (r.variableNeverSet) {
          Warn(c.at, "nothing sets the story variable '" + c.variable + "', so it stays 0 and the option '" + o.object + "' " +
                         (r.canHold ? "always shows" : "never shows") + " (" + test + ")" + DidYouMeanVariable(story_, c.variable));
        } else if (!r.canHold) {
          Warn(c.at, "the option '" + o.object + "' can never show: " + test + " never holds (the variable can be " +
                         ValuesText(story_, c.variable) + ")");
        }
      }
      // A gate tests for equality only, so an unset variable, staying 0, keeps the option when
      // compareTo is 0 and removes it for any other number.
      for (const auto& g : o.gates) {
        ConditionReach r = ReachOf(story_, g);
        if (r.variableNeverSet && g.variable != "arEnabled") {
          Warn(g.at, "nothing sets the story variable '" + g.variable + "', so it stays 0 and the EnableIf " +
                         (r.canHold ? "always keeps" : "always removes") + " the option '" + o.object + "'" +
                         DidYouMeanVariable(story_, g.variable));
        } else if (!r.canHold) {
          Warn(g.at, "the EnableIf always removes the option '" + o.object + "': '" + g.variable + "' is never " +
                         std::to_string(g.compareTo) + " (it can be " + ValuesText(story_, g.variable) + ")");
        }
      }
    }
  }

  void SideConflicts(const StoryPage& page) {
    // The two groups answer different questions: possible is used to find more options than there
    // are sides, always to find options that contend for a side whatever the variables hold.
    std::vector<const StoryOption*> possible, always;
    for (const auto& o : page.options) {
      if (CanShow(story_, o)) possible.push_back(&o);
      if (o.unconditional()) always.push_back(&o);
    }
    std::set<const StoryOption*> dropped;
    // Up to four options all find a side in AssignSides, so a drop takes at least a fifth.
    if (possible.size() > 4) {
      for (const auto& [o, side] : AssignSides(possible))
        if (!side) {
          dropped.insert(o);
          Warn(o->at, std::to_string(possible.size()) + " options of the page '" + page.name +
                          "' can show at once, but a page has four sides: '" + o->object + "' (priority " +
                          std::to_string(o->priority) + ") is dropped");
        }
    }
    // Say two unconditional options ask for Up with priorities 5 and 1. The first gets Up, the
    // second moves to Down if no other option prefers it, and since that is not the side it asked
    // for, it is reported below.
    std::map<const StoryOption*, std::optional<Direction>> sides = AssignSides(always);
    for (const StoryOption* o : always) {
      const auto& side = sides[o];
      // An option already reported as dropped is not reported a second time for losing its side.
      if (!side || *side == o->preferred || dropped.count(o)) continue;
      // A side has one holder, so at most one option matches; the question mark in the message
      // stands in if none does.
      const StoryOption* winner = nullptr;
      for (const StoryOption* other : always)
        if (other != o && sides[other] && *sides[other] == o->preferred) winner = other;
      Warn(o->at, "the options '" + o->object + "' and '" + (winner ? winner->object : std::string("?")) +
                      "' both ask for " + DirectionName(o->preferred) + " and always show; '" + o->object +
                      "' always loses and shows on " + DirectionName(*side));
    }
  }

  void Narration(const StoryPage& page) {
    // The default language's clip: the page's own, or the one in the default language's folder.
    std::string path = NarrationPathIn(story_, page, story_.languages.front().code);
    const ResourceFile* clip = story_.Resource(path);
    // A resource without an audio length cannot serve as narration, so from here on it is handled
    // like a missing one.
    if (clip && !clip->audioLength) clip = nullptr;
    if (!clip) {
      if (page.narrationField) return;  // a named clip that is missing is the reader's error
      if (const ResourceFile* refused = story_.Resource(path); refused && HasReaderError(refused->file)) return;
      // A clip in a format the app does not play: say what it is, told by its bytes. A readable
      // extension with unreadable content is the reader's error already.
      if (const ResourceFile* other = story_.AnyFile(path); other && !story_.Resource(path)) {
        // The message names what the bytes say, not the extension: a file whose content begins
        // with ID3 is called MP3 whatever its name. An empty result means that no known signature
        // matched.
        std::string format = SniffFileFormat(story_.dir / other->file);
        std::string name = std::filesystem::path(other->file).filename().string();
        Error({other->file, 1, 1}, name + " is " + (format.empty() ? "not a clip the app can read" : format) +
                                       "; narration must be WAV or Ogg Vorbis (the page '" + page.name +
                                       "' plays without it: convert it to resources/" + path + ".ogg or .wav)");
        return;
      }
      Warn(page.at, "the page '" + page.name + "' has no narration: there is no resources/" + path + ".wav or .ogg");
      return;
    }
    size_t characters = 0;
    // Counts characters rather than bytes by skipping UTF-8 continuation bytes, which have the
    // form 10xxxxxx: 'é' is stored as 0xC3 0xA9 and counts once.
    for (unsigned char c : page.subtitle)
      if ((c & 0xC0) != 0x80) ++characters;
    float expected = static_cast<float>(characters) / kNarrationCharactersPerSecond;
    float length = *clip->audioLength;
    std::string about = "about " + Seconds(expected) + " at " +
                        std::to_string(static_cast<int>(kNarrationCharactersPerSecond)) + " characters a second";
    // The two length warnings need both a ratio and an absolute gap, so that small differences on
    // short lines pass. If 1.5 s are expected, a 0.6 s clip is under half but only 0.9 s short and
    // is not reported. If 10 s are expected, a clip under 5 s or over 20 s is.
    if (characters == 0 && length > 1.5f) {
      Warn(page.at, "the page '" + page.name + "' has " + Seconds(length) + " of narration but no subtitleEnglish");
    } else if (characters > 0 && length < expected * 0.5f && expected - length > 1.0f) {
      Warn(page.at, "the narration of '" + page.name + "' (" + Seconds(length) + ") is much shorter than its subtitle suggests (" +
                        about + ")");
    } else if (characters > 0 && length > expected * 2.0f && length - expected > 2.0f) {
      Warn(page.at, "the narration of '" + page.name + "' (" + Seconds(length) + ") is much longer than its subtitle suggests (" +
                        about + ")");
    }
  }

  void UnusedResources() {
    std::set<std::string> used = story_.usedResources;
    for (const auto& p : story_.pages) {
      used.insert("Audio/" + p.name);
      for (const auto& o : p.options)
        for (const auto& link : PossibleLinks(story_, o)) used.insert("Audio/" + link);  // a neighbour's narration
      // The narration in each language: Audio/<language>/<Page>, or beside a named clip.
      for (const auto& l : story_.languages) {
        // The copy without narrationField yields the path by page name next to the named one. For
        // a clip 'Audio/intro/Hello' on the page 'Home', French marks both 'Audio/intro/fr/Hello'
        // and 'Audio/fr/Home' as used.
        StoryPage byName = p;
        byName.narrationField.reset();
        // The cast gives both list elements one type; from a const and a non-const pointer the
        // compiler could not deduce the list the loop runs over.
        for (const StoryPage* q : {&p, static_cast<const StoryPage*>(&byName)}) used.insert(NarrationPathIn(story_, *q, l.code));
        for (const auto& o : p.options)
          for (const auto& link : PossibleLinks(story_, o)) used.insert("Audio/" + l.code + "/" + link);
      }
    }
    // The set may hold paths for which there is no file. That does not matter, because it is only
    // searched for the resources that exist.
    for (const auto& r : story_.resources) {
      if (r.path.rfind("Pages/", 0) == 0 && r.extension == ".yaml") continue;  // pages: reachability says more
      if (!used.count(r.path)) Warn({r.file, 1, 1}, "the resource '" + r.path + "' is not used by any file or page");
    }
  }

  const StoryFiles& story_;
  std::vector<Finding> out_;
};

}  // namespace

// A condition of a type other than Int is passed as not read as a number, which makes Reach judge
// it at 0.
ConditionReach ReachOf(const StoryFiles& story, const StoryCondition& c) {
  return Reach(story, c.variable, c.type == SavableType::Int, [&c](int v) { return Holds(c.operation, v, c.compareTo); });
}

ConditionReach ReachOf(const StoryFiles& story, const StoryGate& g) {
  return Reach(story, g.variable, true, [&g](int v) { return v == g.compareTo; });
}

// Conditions and gates are judged one at a time, so true is an upper bound. With values {0, 5},
// 'greater than 3' and 'less than 2' can each hold, and the option counts as able to show although
// no single value meets both. An option with neither conditions nor gates can show.
bool CanShow(const StoryFiles& story, const StoryOption& option) {
  for (const auto& c : option.conditions)
    if (!ReachOf(story, c).canHold) return false;
  for (const auto& g : option.gates)
    if (!ReachOf(story, g).canHold) return false;
  return true;
}

std::set<size_t> ReachablePages(const StoryFiles& story) {
  // A page is marked when it is queued, not when it is taken out, so a page linked from many
  // others enters the queue once and loops of links come to an end.
  std::set<size_t> seen;
  std::deque<size_t> queue;
  for (const auto& scene : story.scenes)
    for (size_t i : scene.startPages)
      if (seen.insert(i).second) queue.push_back(i);
  // A page resource marked as a start page starts a story too: a scene instantiates it to begin
  // (or, as a restart button does, begin again) under a root of its own.
  for (size_t i = 0; i < story.pages.size(); ++i)
    if (story.pages[i].start && !story.pages[i].resource.empty() && seen.insert(i).second) queue.push_back(i);
  while (!queue.empty()) {
    const StoryPage& page = story.pages[queue.front()];
    queue.pop_front();
    for (const auto& o : page.options) {
      // An option that can never show does not make its target reachable, so a page behind such
      // options alone is reported as having no path to it.
      if (!CanShow(story, o)) continue;
      for (const auto& link : PossibleLinks(story, o)) {
        const StoryPage* next = story.PageForLink(link);
        // A link without a page file is passed over here; Checker::Links reports it.
        if (!next) continue;
        // The subtraction is valid only while PageForLink returns a pointer into story.pages; a
        // pointer to a copy would give a meaningless index.
        size_t index = static_cast<size_t>(next - story.pages.data());
        if (seen.insert(index).second) queue.push_back(index);
      }
    }
  }
  return seen;
}

// The checker lives only for this call, so its reference cannot outlast the story passed in.
std::vector<Finding> CheckStory(const StoryFiles& story) { return Checker(story).Run(); }

}  // namespace tools
