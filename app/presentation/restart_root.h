#pragma once
// Where a 2D scene's restart button starts the story again. ExtraButtons puts the restarted start
// page under its mmtsr at a tenth of its size, the size of a page on the cube; in 2D the pages
// hang at full size under the holder the turners move, and a page change shifts the page's parent
// and gives the next page that parent's scale. So this object sits under the holder at ten times
// the size, where the restarted page comes out at full size, and hands everything put under it on
// to the holder before the page's first frame, keeping its place and size: from then on the page,
// its page changes and their holder shifts act on the holder, as the scene's own start page's do.
//
// Restart() (bound to the button) loads startPage from the resource store when it is pressed and
// passes it to extraButtons.resetClick, whose mmtsr is this object. The page is not held from the
// scene's load on, as a button argument would hold it: a loaded tree released only while the world
// itself is torn down would be taken apart after parts of it are gone.
#include <string>

#include "engine/core/engine.h"

class ExtraButtons;

class RestartRoot : public engine::Behaviour {
  ENGINE_COMPONENT(RestartRoot, engine::Behaviour)

 public:
  // The start page's resource path.
  std::string startPage = "Pages/Garden";
  engine::Ref<ExtraButtons> extraButtons;

  void Restart();
  void LateUpdate() override;
};
