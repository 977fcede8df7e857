#pragma once
// An author's preview of the app: `play --mode 2d|ar` starts in that mode's scene (the 2D scene
// is scene 1, the AR scene scene 0), `--view headset|fullscreen` with the SDK root in that view,
// and `--page NAME` at that story page with the intro skipped: the splash ends at once, the
// need-a-cube page and the title are confirmed in the frame they appear (the title with the
// asked view's button), and the scene's start page is replaced by a copy of Pages/NAME in its
// place, which starts as the start page would have (after the intro, gated by the cube as it was).
#include <string>

#include "frontend/cube/simulated_cube.h"

namespace engine {
class Platform;
class ResourceStore;
class World;
}  // namespace engine

namespace tools {

struct PreviewOptions {
  std::string mode;  // "", "2d" or "ar"
  std::string view;  // "", "headset" or "fullscreen"
  std::string page;  // "" or a page of resources/Pages/

  bool any() const { return !mode.empty() || !view.empty() || !page.empty(); }
  // The build index of the scene the mode starts in; -1 for the default.
  int scene() const { return mode == "2d" ? 1 : mode == "ar" ? 0 : -1; }
};

class Preview {
 public:
  explicit Preview(PreviewOptions options) : options_(std::move(options)) {}

  // Before the scene loads: the SDK root's view, and the permissions the skipped intro would have
  // asked for (granted, for a headless run's plugin). With `holdCube` (a headless run that no one
  // else holds the cube in) the content's cube is held in view, as a window holds it.
  void BeforeLoad(engine::Platform& platform, const std::string& content, bool holdCube);
  // Right after the scene loaded, before its first frame: false with the reason (bad usage or
  // content: no SDK root for --view, no such page, no start page to replace).
  bool AfterLoad(engine::World& world, engine::ResourceStore* store, std::string* error);
  // At the end of each frame, before the transcript looks: confirms the intro's screens, and
  // trembles the held cube as a hand does.
  void EndOfFrame(engine::World& world);

 private:
  PreviewOptions options_;
  bool skipIntro_ = false;
  bool titleLeft_ = false;
  frontend::SimulatedCube cube_;
  bool holdsCube_ = false;
};

}  // namespace tools
