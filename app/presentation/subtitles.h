#pragma once
// The subtitle panel of the screen-space UI: shows the active page's subtitle text, written on
// character by character in step with the narration, and slides up from the bottom edge while it
// has text and subtitles are on. The on/off switch is the story variable "subtitle" ("Off" or
// "English"; anything but "Off" counts as on), so it survives restarts. The panel's raised height
// is published in subtitleScreenPercentage for the cube display and the 2D arrows to keep clear of.
//
// The text is written whether subtitles are on or off; only the panel's position follows the
// switch. A text taller than the panel was made for (a long line on a narrow screen) makes the
// panel taller, so that no line is cut off and the backing still reaches the bottom edge. The button that switches them on is interactable only while they are off and the page
// has a subtitle.
//
// A phone's gesture bar, notch or rounded corners (the screen's safe area, where the canvas covers
// the screen): the panel itself stays full-width and rests below the screen's own bottom edge, so
// that hidden it is wholly off the screen, not just off the safe area. Raised, it rises by the
// bottom inset more and grows by as much, and its text keeps inside the side insets, so the words
// stand clear of the gesture bar and of a notch at either side while the backing still reaches the
// screen's edges. The published share counts the inset too: the display keeps clear of the band.
//
// Content requirements: the panel sits two levels below the canvas, whose rectangle gives the
// screen share; `subtitle` and `subtitleButton` are set. A missing reference is reported once at
// the first frame and its part is skipped.
//
// Languages: in a story told in several languages (app.yaml `languages:`) the button cycles Off,
// then each language in the story's order, then Off again, and stays pressable while subtitles
// are on; the text is the page's subtitle in the chosen language (the default language's where
// the page has none in it), and the optional `subtitleLabel` names the choice ("Français",
// "Off"). A story of one language keeps the plain switch: on, and then the button rests. What is
// stored is in app/story/story_language.h.
#include <optional>

#include "app/story/savable.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class Subtitles : public engine::Behaviour {
  ENGINE_COMPONENT(Subtitles, engine::Behaviour)

 public:
  // The text element that shows the subtitle.
  engine::Ref<engine::Text> subtitle;

 private:
  // The "subtitle" story variable, made at the first frame.
  std::optional<Savable> subtitles;
  bool subtitlesEnabled = false;
  // The language whose subtitles are shown, a code of the story's languages.
  std::string language_;

 public:
  // The button that switches subtitles on.
  engine::Ref<engine::Button> subtitleButton;
  // Optional: a text beside the button naming the chosen language, or "Off"; empty in a story of
  // one language.
  engine::Ref<engine::Text> subtitleLabel;
  // The panel's raised height as a fraction of the canvas height; 0 while no panel is up.
  static float subtitleScreenPercentage;

 private:
  // The rectangle of the canvas, two levels above the panel.
  engine::Ref<engine::RectTransform> canvas;
  // The panel's own rectangle and its height as the content made it; it only ever grows from there.
  engine::Ref<engine::RectTransform> panel;
  float authoredPanelHeight = 0;
  // The text's offsets as the content made them, when it is the panel's child; the safe area's
  // insets are added to them.
  bool textOffsetsKept = false;
  engine::Vector2 authoredTextOffsetMin, authoredTextOffsetMax;
  // Canvas units the safe area leaves out at the canvas's left, right and bottom edges this frame.
  float insetLeft = 0, insetRight = 0, insetBottom = 0;

 public:
  void Start() override;
  void Update() override;
  // Switches subtitles on or off and stores the choice at once. Bound to subtitleButton.
  void ToggleSubtitles();

 private:
  void WriteOnSubtitles();
  void MoveSubtitles();
  void FollowSafeArea();
  void FitPanelToText();
  void ShowLabel();
  Savable& SubtitleVariable();
};
