/*
 * Decides whether a button reacts, raises its click event and tints its target graphic; the second
 * half reads and writes the colour block as content. Pointer reports arrive in SetPointerState(),
 * and both that and the per-frame Update() go through ApplyTransition(), which works the tint out
 * anew from the current flags. The tint is not cached, so a changed flag, colour or canvas group
 * shows at the next update.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// The flags are stored even while interactable is off. currentTint() ranks disabled above pressed
// and pressed above highlighted, so they show again once the button reacts.
void Button::SetPointerState(bool over, bool pressed) {
  over_ = over;
  pressed_ = pressed;
  ApplyTransition();
}

Color Button::currentTint() const {
  if (transition != Transition::ColorTint) return Color::white();
  Color c = colors.normalColor;
  if (!IsInteractable())
    c = colors.disabledColor;
  else if (pressed_)
    c = colors.pressedColor;
  else if (over_)
    c = colors.highlightedColor;
  // A multiplier that is not finite counts as 1, a negative one as 0. Channels, alpha included,
  // are capped at 1: 200/255 times 2 gives 1, times 0.5 about 0.39.
  float m = std::isfinite(colors.colorMultiplier) ? std::max(colors.colorMultiplier, 0.0f) : 1.0f;
  return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTransition();
}

void Button::OnDisable() {
  // A button switched off forgets its pointer state and looks normal, as it will when it returns.
  over_ = pressed_ = false;
  // Sets the colour directly because currentTint() ranks disabled first and could give
  // disabledColor here.
  if (targetGraphic && transition == Transition::ColorTint) targetGraphic->SetTint(colors.normalColor);
}

void Button::ApplyTransition() {
  if (targetGraphic && transition == Transition::ColorTint) targetGraphic->SetTint(currentTint());
}

// ---------------------------------------------------------------------------------------------

namespace {
// Serves the spelling hint alone; a key added to Read() must be added here too before it can be
// suggested.
const std::vector<std::string> kColorBlockKeys = {"normalColor",   "highlightedColor", "pressedColor",
                                                  "disabledColor", "colorMultiplier",  "fadeDuration"};
}

// A key missing from the map leaves its field as it was, so a partial map overrides just what it
// names.
void FieldTraits<ColorBlock>::Read(ColorBlock& f, const ContentValue& v, FieldContext& ctx) {
  if (!v.isMap()) {
    ctx.Fail(v,
             "expected button colours {normalColor, highlightedColor, pressedColor, disabledColor, "
             "colorMultiplier, fadeDuration}, found " +
                 detail::DescribeValue(v));
    return;
  }
  for (size_t k = 0; k < v.entries.size(); ++k) {
    const auto& [key, value] = v.entries[k];
    if (key == "normalColor")
      FieldTraits<Color>::Read(f.normalColor, value, ctx);
    else if (key == "highlightedColor")
      FieldTraits<Color>::Read(f.highlightedColor, value, ctx);
    else if (key == "pressedColor")
      FieldTraits<Color>::Read(f.pressedColor, value, ctx);
    else if (key == "disabledColor")
      FieldTraits<Color>::Read(f.disabledColor, value, ctx);
    else if (key == "colorMultiplier")
      FieldTraits<float>::Read(f.colorMultiplier, value, ctx);
    else if (key == "fadeDuration")
      FieldTraits<float>::Read(f.fadeDuration, value, ctx);
    else {
      ContentValue at = v;
      // Points the error at the key itself when its position was recorded, else at the whole map.
      if (k < v.keyMarks.size()) std::tie(at.line, at.column) = v.keyMarks[k];
      std::string near = NearestName(key, kColorBlockKeys);
      ctx.Fail(at, "unknown button colour '" + key + "'" +
                       (near.empty() ? "" : " (did you mean '" + near + "'?)"));
    }
  }
}

std::string FieldTraits<ColorBlock>::Dump(const ColorBlock& f) {
  return "{normalColor: " + FieldTraits<Color>::Dump(f.normalColor) +
         ", highlightedColor: " + FieldTraits<Color>::Dump(f.highlightedColor) +
         ", pressedColor: " + FieldTraits<Color>::Dump(f.pressedColor) +
         ", disabledColor: " + FieldTraits<Color>::Dump(f.disabledColor) +
         ", colorMultiplier: " + ToText(f.colorMultiplier) + ", fadeDuration: " + ToText(f.fadeDuration) +
         "}";
}

}  // namespace engine
