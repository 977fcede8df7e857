#pragma once
// The headless run of the app: a deterministic world driven by a script, with the log written
// as "frame<TAB>level<TAB>text" and a transcript on standard output. The same script gives the
// same log, to the line.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/headless/auto_player.h"
#include "tools/headless/preview.h"
#include "tools/headless/script.h"
#include "tools/headless/scripted_choice.h"
#include "tools/headless/transcript.h"

namespace engine {
class World;
class Platform;
class ResourceStore;
}  // namespace engine

namespace tools {

// Drives the frames of a run in place of the fixed headless pace: a window front end. Start runs
// once the platform is attached and before the first scene loads (so creation calls see its
// screen); each frame asks BeginFrame for its frame time (false ends the run: the window closed)
// and tells EndFrame when it is done; Finish runs after the last frame. Failures come back as a
// reason, a run-time failure of the run.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  virtual bool Start(engine::World& world, engine::Platform& platform, std::string* error) = 0;
  virtual bool BeginFrame(float* deltaTime) = 0;
  virtual void EndFrame() = 0;
  virtual bool Finish(std::string* error) = 0;
  // Without a script or --frames the run lasts until the user ends it, not a simulated minute.
  virtual bool runsUntilClosed() const = 0;
  // Frames a player watches as they come (a window, a page) never wait for the network: their
  // requests land when their transfers finish. A driver of frames nobody watches live (an
  // offscreen render) says false and keeps the headless rule, so its frames are alike every run.
  virtual bool framesInRealTime() const { return true; }
};

struct RunOptions {
  std::string content;  // content folder; empty runs an empty world
  std::string data;     // persistent data folder; empty = the user's data folder for the app
  std::string script;   // script file; empty = defaults
  std::string log;      // log file; empty = none
  int scene = 0;        // build index of the scene the run starts in
  int frames = -1;      // overrides the script's stop when >= 0
  std::ostream* transcript = nullptr;
  std::ostream* errors = nullptr;
  // Called once the first scene has loaded (before the first frame) and after every frame, so a
  // test can read the world's state as the script drives it.
  std::function<void(engine::World&)> observe;
  FrameDriver* driver = nullptr;  // null: headless frames
  // Set: the run plays itself as a player who says yes to everything, to an ending (the script's
  // stop does not apply; --frames still does).
  std::optional<AutoPlayOptions> autoPlay;
  PreviewOptions preview;  // an author's preview: mode (scene), view, page
  bool watch = false;      // --watch: edits of the resources show at once (live_reload.h)
};

// The name of the story page that is active now, if any; the story registers it so that a script
// can stop at a page.
void SetActivePageProbe(std::function<std::string()> probe);

struct LoggedLine {
  int frame;
  std::string level;
  std::string text;
};

class HeadlessRun {
 public:
  explicit HeadlessRun(RunOptions options);
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // Exit status: 0 success, 1 run-time failure, 2 bad usage or content (reason on options.errors).
  int Run();
  // Run() in pieces, for a frame loop that the host calls back (the browser's): Begin prepares
  // (0, or the failure's status), each StepFrame runs one frame (false once the run is over: its
  // stop, a quit, the driver ending it), End finishes and gives the exit status.
  int Begin();
  bool StepFrame();
  int End();
  const std::vector<LoggedLine>& log() const { return log_; }

 private:
  struct State;
  int Fail(int status, const std::string& reason);
  bool Prepare();
  void ApplyDueEvents();
  void ApplyEvent(const ScriptEvent& e);
  void ApplyJitter();
  void ApplyPermissions(const std::map<std::string, std::string>& permissions);
  void ApplyPermission(const std::string& name, bool granted);
  // Tracking, plugin answers and UI clicks: the services those reach.
  void ApplyServiceEvent(const ScriptEvent& e);
  bool StopReached() const;
  Transcript* transcript() const;

  RunOptions options_;
  Script script_;
  std::unique_ptr<State> state_;
  std::vector<LoggedLine> log_;
  int failStatus_ = 1;  // the status of the last Fail
  int endStatus_ = 0;   // a failure StepFrame found (the page a script waited for never came)
};

// The default persistent data folder: $XDG_DATA_HOME/cubestory or ~/.local/share/cubestory.
std::string DefaultDataFolder();

}  // namespace tools
