/*
 * Finds out where a story can go by replaying it from its start page once for each path of
 * choices. Run takes nodes off a queue; Play turns a node's choices into a script, runs the app
 * through HeadlessRun and watches it until the page after the last choice unlocks; Expand files
 * the outcome and queues a child for each option shown. Pages already seen with the same variables
 * are not expanded again, and the data folders of endings with new variables start the next run.
 * Coverage compares the totals with the story files once the queues are empty, and ExploreReport
 * puts the result into text.
 */
#include "tools/explore/story_explorer.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

#include "app/story/page.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "tools/headless/runner.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

// Play fills its array of the page's options in this same order, and these words go into the
// script as the choices to replay.
const char* const kSides[4] = {"up", "down", "left", "right"};

// Drops the suffix of an instantiated object so that the name can be matched with the page names
// of the story files in Coverage: "Garden(Clone)" has 13 characters, the suffix 7, and the first
// 6, "Garden", remain.
std::string PageName(const Page& page) {
  std::string name = page.gameObject()->name();
  const std::string clone = "(Clone)";
  if (name.size() >= clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  return name;
}

// An option on offer when the last page unlocked: the side replays it, the text goes into the
// reported path and the object name identifies it for coverage.
struct Shown {
  std::string side, text, object;
};

// What one replay came to. The rest of the result is used for going on only when problem is empty;
// tag, shown and variables are filled in at the moment reached turns true.
struct Played {
  std::vector<std::string> pages;  // every page activated, in order
  bool reached = false;            // the last page of the path unlocked its options
  std::string problem;
  std::string tag;
  std::vector<Shown> shown;
  std::string variables;  // the story variables as they stood, "name=value;..."
};

// Every variable the content names, for the state a path has reached.
std::vector<std::string> StoryVariables(const StoryFiles& story) {
  // arEnabled is put in by hand, so two states that differ only in it stay distinct even if no
  // page names it.
  std::set<std::string> names{"arEnabled"};
  for (const auto& p : story.pages) {
    for (const auto& w : p.writes) names.insert(w.variable);
    for (const auto& o : p.options) {
      for (const auto& c : o.conditions) names.insert(c.variable);
      for (const auto& g : o.gates) names.insert(g.variable);
      if (!o.linkVariable.empty()) names.insert(o.linkVariable);
      if (!o.textVariable.empty()) names.insert(o.textVariable);
    }
  }
  // The set has removed duplicates and sorted the names, so equal states always give the same text
  // in VariablesNow.
  return {names.begin(), names.end()};
}

// Writes the state as text that can be compared, for example coins=3;name="Ann"; for an int and a
// string. It reads the current platform's preferences under the current player's prefix, so it has
// to be called while the run is still alive; without a platform it returns an empty text.
std::string VariablesNow(const std::vector<std::string>& names) {
  engine::Platform* platform = engine::Platform::Current();
  if (!platform) return {};
  const engine::PreferenceStore& prefs = platform->prefs();
  const std::string prefix = prefs.GetString("currentPlayer");
  std::string out;
  for (const auto& name : names) {
    const std::string key = prefix + name;
    auto type = prefs.TypeOf(key);
    // A variable that was never set is left out, which keeps it distinct from one set to 0.
    if (!type) continue;
    out += name + "=";
    switch (*type) {
      // The quotes keep the string "3" apart from the number 3.
      case engine::PreferenceStore::Type::String: out += "\"" + prefs.GetString(key) + "\""; break;
      case engine::PreferenceStore::Type::Int: out += std::to_string(prefs.GetInt(key)); break;
      case engine::PreferenceStore::Type::Float: out += engine::ToText(prefs.GetFloat(key)); break;
    }
    out += ";";
  }
  return out;
}

// A hand holds the cube in AR: never perfectly still (a tracked pose changes every frame) and
// never exactly square to the camera (a page that faces it exactly does not open).
void HoldLikeAHand(int frame) {
  Page* page = Page::_instance.get();
  if (!page) return;
  // The explorer plays the story, not the start-up around it: a start page that keeps its options
  // shut until the cube is first seen (its trackOnce lock) is shown the cube at once, as a player
  // who got through the intro would show it.
  if (engine::GameObject* lock = page->trackOnce.get()) page->world()->DestroyImmediate(lock);
  // The movement below is for AR only; a page in 2D is left where it is.
  if (!page->arEnabled || page->arEnabled->GetInt() != 1) return;
  engine::Transform* cube = page->transform()->parent();
  if (!cube) return;
  engine::Vector3 p = cube->position();
  // Even frames add what odd frames take away, so the cube trembles by 0.0005 and does not drift
  // off during a long path.
  p.x += (frame % 2 == 0 ? 0.0005f : -0.0005f);
  cube->SetPosition(p);
  // The turn is made only while the two directions practically coincide, so it does not add up
  // frame after frame once they differ.
  if (engine::Camera* camera = engine::Camera::main())
    if (engine::Vector3::Angle(camera->transform()->forward(), page->transform()->forward()) < 0.01f)
      cube->SetRotation(cube->rotation() * engine::Quaternion::Euler(0, 3, 0));
}

// Holds the state of one exploration: queue, seen states and result carry over from one run to the
// next, so an object is meant for a single call of Run.
class Explorer {
 public:
  explicit Explorer(const ExploreOptions& options) : options_(options) {}

  ExploreResult Run() {
    auto began = std::chrono::steady_clock::now();
    story_ = ReadStoryFiles(options_.content);
    if (!story_.hasApp) {
      result_.error = options_.content + " is not a content folder: it has no app.yaml";
      return result_;
    }
    variables_ = StoryVariables(story_);
    std::random_device seed;
    // The random number gives each exploration its own folder, so that two running at the same
    // time do not share data.
    root_ = fs::temp_directory_path() / ("cubestory-explore-" + std::to_string(seed()));
    fs::create_directories(root_);

    std::vector<std::string> starts{""};  // data folders each run starts from; "" = a fresh install
    for (int run = 1; run <= std::max(1, options_.runs); ++run) {
      std::vector<std::string> endingsData;
      for (const auto& scene : story_.scenes) {
        if (scene.startPages.empty()) continue;
        // A root node has no choices yet. Each scene with a start page is combined with each data
        // folder: 2 scenes and 3 folders give 6 root nodes.
        for (const auto& start : starts) queue_.push_back({run, scene.index, start, {}, {}});
      }
      // Taking from the front while Expand adds at the back plays shorter paths first, so the
      // first path to an ending within a run and scene is also a shortest one.
      while (!queue_.empty()) {
        Node node = std::move(queue_.front());
        queue_.pop_front();
        Expand(node, endingsData);
      }
      // The next run starts from the endings that left new variables behind. When there are none,
      // another run could show nothing new and the loop ends early.
      starts = endingsData;
      if (starts.empty()) break;
    }
    Coverage();
    std::error_code ec;
    // This also deletes the ending folders that Expand kept. The error code overload means that a
    // failed clean-up does not throw away the result.
    fs::remove_all(root_, ec);
    result_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return result_;
  }

 private:
  // A path still to be played. It holds no snapshot of the app, only the starting data and the
  // choices, so playing it repeats the whole path from its start page.
  struct Node {
    int run;
    int scene;
    std::string data;                // the data folder to start from
    std::vector<std::string> sides;  // the choices of the path
    std::vector<ExploredStep> steps;
  };

  // Replays a node in a data folder of its own and reports how far it came. HeadlessRun saves
  // changed preferences before it returns, so afterwards dataDir holds what the path persisted and
  // can serve as the start of a later run.
  Played Play(const Node& node, const std::string& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // The run works on a copy, because sibling paths start from the same folder and must find it
    // unchanged.
    if (!node.data.empty()) fs::copy(node.data, dataDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    // The script lies beside the data folder, not in it, so it is not copied along when the folder
    // becomes a start.
    const std::string script = dataDir + ".yaml";
    {
      std::ofstream out(script);
      // A backstop behind the timeout per page. Two choices mean three pages, so with 120 seconds
      // a page the limit is 3 * 120 + 10 = 370 simulated seconds.
      const double limit = (static_cast<double>(node.sides.size()) + 1) * options_.pageTimeout + 10;
      out << "frameTime: " << options_.frameTime << "\nstop: {seconds: " << limit << "}\nevents:\n";
      // All choices are due at time 0 and wait in the runner's queue, so their order in the script
      // is what counts.
      for (const auto& side : node.sides) out << "  - {at: 0, choose: " << side << "}\n";
    }
    Played played;
    // The start page comes before the first choice, so n choices lead to n + 1 pages.
    const size_t target = node.sides.size() + 1;
    engine::Ref<Page> last;
    double lastChange = 0;
    int frame = 0;
    std::ostringstream errors;
    RunOptions o;
    o.content = options_.content;
    o.data = dataDir;
    o.script = script;
    o.scene = node.scene;
    o.errors = &errors;
    // HeadlessRun calls this once before the first frame and again after each step.
    o.observe = [&](engine::World& world) {
      if (world.quitRequested()) return;
      const double now = world.timeAsDouble();
      Page* page = Page::_instance.get();
      // Pages are told apart by object, not by name, so a path that comes back to a page through a
      // new object counts it again.
      if (page && page != last.get()) {
        last = page;
        lastChange = now;
        played.pages.push_back(PageName(*page));
      }
      // Both conditions are needed: earlier pages unlock too, but only the page after the last
      // choice shows what the path leads to.
      if (page && played.pages.size() == target && page->optionsUnlocked) {
        played.reached = true;
        played.tag = page->gameObject()->tag();
        const engine::Ref<Option>* sides[4] = {&page->upOption, &page->downOption, &page->leftOption, &page->rightOption};
        for (int i = 0; i < 4; ++i)
          if (Option* option = sides[i]->get()) played.shown.push_back({kSides[i], option->text, option->gameObject()->name()});
        // The variables are read here, while the run's platform still exists and the story stands
        // at the unlocked page.
        played.variables = VariablesNow(variables_);
        world.RequestQuit();
        return;
      }
      // Each new page restarts the wait. With a timeout of 120, a page that came up at 40 seconds
      // is given up just after 160.
      if (now - lastChange > options_.pageTimeout) {
        // Too few pages means that a choice did not lead on from the last one seen. With the full
        // number, or with no page at all, the wait was for options to unlock.
        played.problem = played.pages.size() < target && !played.pages.empty()
                             ? "the path could not be replayed past '" + played.pages.back() + "'"
                             : "the options of '" + (played.pages.empty() ? std::string("the start page") : played.pages.back()) +
                                   "' never unlock";
        world.RequestQuit();
        return;
      }
      HoldLikeAHand(frame++);
    };
    HeadlessRun run(o);
    int status = run.Run();
    // The first error line makes the path a failure even if its last page unlocked, and it
    // replaces a timeout message. The two checks after the loop only fill in a problem when none
    // is known yet.
    for (const auto& line : run.log())
      if (line.level == "error") {
        played.problem = "error line: " + line.text;
        break;
      }
    if (played.problem.empty() && status != 0) played.problem = "the run failed: " + errors.str();
    if (played.problem.empty() && !played.reached) played.problem = "the path ended before its last page unlocked";
    return played;
  }

  // Plays a node, sorts the path into failures or endings or queues its children, and adds the
  // folder to endingsData if the next run should start from it.
  void Expand(const Node& node, std::vector<std::string>& endingsData) {
    // The count goes up only after Play, so it is a number no earlier path has used.
    const std::string dataDir = (root_ / ("path-" + std::to_string(result_.playedPaths))).string();
    Played played = Play(node, dataDir);
    ++result_.playedPaths;
    for (const auto& p : played.pages) result_.pagesReached.insert(p);
    std::string page = played.pages.empty() ? std::string("(no page)") : played.pages.back();
    ExploredPath path{node.run, node.scene, node.steps, ""};
    // The page the path ends on has no side; the reports read its name from this last step.
    path.steps.push_back({page, "", ""});
    bool keep = false;
    if (!played.problem.empty()) {
      path.problem = played.problem;
      result_.failures.push_back(path);
    } else {
      for (const auto& s : played.shown) result_.optionsShown.insert(page + "/" + s.object);
      // The same page with the same variables goes the same ways from here.
      if (seen_.insert(page + "|" + played.variables).second) {
        if (played.shown.empty()) {
          if (played.tag == kEndingTag) {
            bool first = true;
            // Steps that end on the same page in the same run and scene are listed once. An ending
            // with other variables still goes on to the check below, though it is not listed
            // again.
            for (const auto& e : result_.endings)
              first = first && !(e.run == node.run && e.scene == node.scene && e.steps.back().page == page);
            if (first) result_.endings.push_back(path);
            // Two endings that leave the same variables would start identical runs, so only the
            // first folder is kept. The set spans all runs, which lets the exploration come to a
            // stop by itself.
            if (endingVariables_.insert(played.variables).second) {
              endingsData.push_back(dataDir);
              keep = true;
            }
          } else {
            path.problem = "the page '" + page + "' has no way on and is not marked as an ending (tag: " + kEndingTag + ")";
            result_.failures.push_back(path);
          }
        } else if (static_cast<int>(node.sides.size()) >= options_.depth) {
          ++result_.depthLimited;
        } else {
          for (const auto& s : played.shown) {
            // The child keeps the starting data of its parent, not the parent's finished folder,
            // because it replays all the choices itself.
            Node child{node.run, node.scene, node.data, node.sides, node.steps};
            child.sides.push_back(s.side);
            child.steps.push_back({page, s.side, s.text});
            queue_.push_back(std::move(child));
          }
        }
      }
    }
    std::error_code ec;
    fs::remove(dataDir + ".yaml", ec);
    if (!keep) fs::remove_all(dataDir, ec);
  }

  // Pages by name: the start pages of two scenes may share one (the same story in AR and 2D).
  void Coverage() {
    std::set<std::string> pages, options;
    for (const auto& p : story_.pages) {
      // The first page with a name supplies the options for all that share it.
      if (!pages.insert(p.name).second) continue;
      if (!result_.pagesReached.count(p.name)) result_.pagesNeverReached.push_back(p.name);
      for (const auto& o : p.options) {
        const std::string id = p.name + "/" + o.object;
        if (options.insert(id).second && !result_.optionsShown.count(id)) result_.optionsNeverShown.push_back(id);
      }
    }
    // These totals count distinct names, as do the two lists of missing ones, so ExploreReport can
    // subtract one from the other.
    result_.pageCount = pages.size();
    result_.optionCount = options.size();
  }

  ExploreOptions options_;
  StoryFiles story_;
  std::vector<std::string> variables_;
  fs::path root_;
  // New paths go to the back and the next one to play comes from the front.
  std::deque<Node> queue_;
  std::set<std::string> seen_;
  std::set<std::string> endingVariables_;
  ExploreResult result_;
};

// Rounds to the nearest whole number: 2 of 3 gives 66.67 + 0.5, cut to 67%. So 199 of 200 already
// reads 100%. An empty whole counts as fully covered and avoids dividing by zero.
std::string Percent(size_t part, size_t whole) {
  if (whole == 0) return "100%";
  return std::to_string(static_cast<int>(100.0 * static_cast<double>(part) / static_cast<double>(whole) + 0.5)) + "%";
}

}  // namespace

ExploreResult ExploreStory(const ExploreOptions& options) { return Explorer(options).Run(); }

// Each step with a side adds an arrow to the next page; the last step has none, so the text ends
// with a page name.
std::string PathText(const ExploredPath& path) {
  std::string s;
  for (const auto& step : path.steps) {
    s += step.page;
    if (!step.side.empty()) s += " -" + step.side + "-> ";
  }
  return s;
}

std::string ExploreReport(const ExploreResult& r) {
  std::ostringstream out;
  out << "Endings (" << r.endings.size() << "):\n";
  // back() needs at least one step, which holds because Expand adds the final page before it files
  // a path.
  for (const auto& e : r.endings)
    out << "  " << e.steps.back().page << " (run " << e.run << ", scene " << e.scene << "): " << PathText(e) << "\n";
  if (!r.failures.empty()) {
    out << "Problems (" << r.failures.size() << "):\n";
    for (const auto& f : r.failures)
      out << "  run " << f.run << ", scene " << f.scene << ": " << PathText(f) << ": " << f.problem << "\n";
  }
  // The count is printed even for an empty list; the colon appears only when names follow.
  auto list = [&out](const char* title, const std::vector<std::string>& items) {
    out << title << " (" << items.size() << ")" << (items.empty() ? "" : ":");
    for (const auto& i : items) out << " " << i;
    out << "\n";
  };
  list("Pages never reached", r.pagesNeverReached);
  list("Options never shown", r.optionsNeverShown);
  size_t pages = r.pageCount - r.pagesNeverReached.size(), options = r.optionCount - r.optionsNeverShown.size();
  out << "Coverage: " << pages << " of " << r.pageCount << " pages (" << Percent(pages, r.pageCount) << "), " << options
      << " of " << r.optionCount << " options (" << Percent(options, r.optionCount) << ")\n";
  char timing[128];
  // snprintf cuts the text to the buffer instead of running over it. The rate is given as 0 when
  // no time was measured.
  std::snprintf(timing, sizeof timing, "Played %d paths in %.2f s (%.0f paths a second)", r.playedPaths, r.seconds,
                r.seconds > 0 ? r.playedPaths / r.seconds : 0.0);
  out << timing;
  if (r.depthLimited) out << "; " << r.depthLimited << " cut by the depth limit";
  out << "\n";
  return out.str();
}

}  // namespace tools
