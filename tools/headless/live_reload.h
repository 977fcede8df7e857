#pragma once
// `play --watch`: an author edits the content while the app plays. The resources folder is looked
// at every few frames; when a file in it was added, changed or removed, the store forgets what it
// cached of it, every changed file is read again (a page, a picture, a clip: a bad one is
// reported, file:line:column where the reader knows them, and nothing changes), and the active
// page is rebuilt in place from its resource: same name and place, the story variables as they
// are, the neighbours preloaded again. The problem of a broken edit stays on the screen (a line
// over everything) until an edit reads cleanly.
//
// Scenes and app.yaml are read when a scene loads, so their edits show at the next run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class ResourceStore;
class Text;
class World;
}  // namespace engine

namespace tools {

// The files under a folder and when each last changed.
class FolderWatch {
 public:
  explicit FolderWatch(std::filesystem::path folder);  // takes the first look
  // The files (relative to the folder, '/'-separated) added, changed or removed since the last
  // look, sorted.
  std::vector<std::string> Changed();

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> Look() const;
  std::filesystem::path folder_;
  std::map<std::string, Stamp> seen_;
};

class LiveReload {
 public:
  // Looks every `everyFrames` frames (a window: about four times a second; a headless run: every
  // frame, so a test's edit between two frames shows in the next).
  LiveReload(engine::World& world, engine::ResourceStore& store, int everyFrames);
  ~LiveReload();
  LiveReload(const LiveReload&) = delete;
  LiveReload& operator=(const LiveReload&) = delete;

  // The problem on the screen now; empty when the last edit read cleanly.
  const std::string& problem() const { return problem_; }

 private:
  void Look();
  void Reload(const std::vector<std::string>& changed);
  void Show(const std::string& problem);

  engine::World& world_;
  engine::ResourceStore& store_;
  int everyFrames_;
  int hook_ = 0;
  FolderWatch watch_;
  std::string problem_;
  engine::Ref<engine::GameObject> panel_;  // the overlay canvas of the problem line
  engine::Ref<engine::Text> line_;
};

}  // namespace tools
