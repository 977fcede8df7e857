#pragma once
// The subtitle panel. For now only the share of the screen height the panel covers, which the
// cube display and the 2D arrows read to keep clear of it; the panel itself (writing on the
// narration's text, sliding up and down, the on/off switch) comes with the subtitles.
#include "engine/core/engine.h"

class Subtitles : public engine::Behaviour {
  ENGINE_COMPONENT(Subtitles, engine::Behaviour)

 public:
  // The panel's raised height as a fraction of the canvas height; 0 while no panel is up.
  static float subtitleScreenPercentage;
};
