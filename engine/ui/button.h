#pragma once
// A clickable UI element. A click (a press and release over it, through the EventSystem, or
// Press()) invokes onClick while the button is interactable: its own flag set, the button enabled
// and active, and no canvas group above it making things inert.
//
// With the ColorTint transition the target graphic's tint follows the state: disabled (not
// interactable), pressed, highlighted (pointer over it) or normal, each colour times
// colorMultiplier. The tint multiplies the graphic's own colour, so animations and code that set
// the colour keep working. The change is immediate (fadeDuration is kept for front ends).
#include "engine/core/bindable_event.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/color.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
  Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

class Button : public Behaviour {
  ENGINE_COMPONENT(Button, Behaviour)

 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  BindableEvent onClick;
  Ref<Graphic> targetGraphic;  // taken from the own object at creation when not set
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  bool IsInteractable() const;
  void SetInteractable(bool value) { interactable = value; }
  // A click: invokes onClick when interactable; does nothing otherwise.
  void Press();

  // Set by the EventSystem as pointers move over and press the button.
  void SetPointerState(bool over, bool pressed);
  bool isPointerOver() const { return over_; }
  bool isPressed() const { return pressed_; }

  // The tint the transition gives now.
  Color currentTint() const;

  void Awake() override;
  void Update() override { ApplyTransition(); }
  void OnDisable() override;

 private:
  void ApplyTransition();
  bool over_ = false;
  bool pressed_ = false;
};

template <>
struct FieldTraits<ColorBlock> {
  static std::string Kind() { return "ColorBlock"; }
  static void Read(ColorBlock& f, const ContentValue& v, FieldContext& ctx);
  static std::string Dump(const ColorBlock& f);
};

}  // namespace engine
