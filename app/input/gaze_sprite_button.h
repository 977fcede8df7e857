#pragma once
// A UI button answering the gaze with four looks (default, hover, down, disabled), each a sprite
// and a colour; a look whose sprite is empty only changes the colour. A disabled button ignores
// every gaze call and switches its collider off, so the ray reaches what lies behind it.
#include <memory>

#include "app/input/gaze_responder.h"
#include "engine/assets/texture.h"
#include "engine/core/bindable_event.h"
#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"

class GazeSpriteButton : public engine::Behaviour, public GazeResponder {
  ENGINE_COMPONENT(GazeSpriteButton, engine::Behaviour)

 public:
  // Taken from the button's own object at the first frame when left empty.
  engine::Ref<engine::Image> image;
  engine::Ref<engine::BoxCollider> collider;
  std::shared_ptr<engine::Sprite> defaultState;
  engine::Color defaultColor = engine::Color::white();
  std::shared_ptr<engine::Sprite> hoverState;
  engine::Color hoverColor = engine::Color::white();
  std::shared_ptr<engine::Sprite> downState;
  engine::Color downColor = engine::Color::white();
  std::shared_ptr<engine::Sprite> disabledState;
  engine::Color disabledColor = engine::Color::white();
  bool isDisabled = false;
  engine::BindableEvent OnGazeStart;
  engine::BindableEvent OnGazeEnd;
  engine::BindableEvent OnGazeInput;
  engine::BindableEvent OnGazeInputEnd;

  void Start() override;

  void OnGazeEnter() override;
  void OnGazeExit() override;
  void OnGazeTrigger() override;
  void OnGazeTriggerEnd() override;
  void DisableButton();
  void EnableButton();

  bool isGazing() const { return isGazing_; }

 private:
  void Show(const std::shared_ptr<engine::Sprite>& sprite, const engine::Color& color);

  bool isGazing_ = false;
};
