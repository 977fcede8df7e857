#pragma once
// A reusable notice page: a panel with a text, a done button and sometimes an action button. The
// page is visible while its scene object is active. The buttons are wired to Btn_DoneClick and
// Btn_ActionClick in the scene; listeners hear the presses through doneButton and actionButton.
//
// The done button locks itself for a second after a press, so a double tap is one press; with
// doneOnce every button under the page stays non-interactive after the first press.
#include <string>

#include "engine/core/engine.h"

namespace FlennCube {

class NoticePageManager : public engine::Behaviour {
  ENGINE_COMPONENT(NoticePageManager, engine::Behaviour)

 public:
  static constexpr float kDoneLockSeconds = 1.0f;

  engine::Callback<> doneButton;
  engine::Callback<> actionButton;
  bool doneDissmiss = true;
  bool actionDissmiss = false;
  bool doneOnce = true;

  void Btn_DoneClick();
  void Btn_ActionClick();
  void DismissPage();
  void OpenURL(const std::string& url);
  void Die();
  // Deferred call: the done button takes presses again.
  void DelayReset() { isDelay = false; }

  bool doneLocked() const { return isDelay; }

 private:
  bool isDelay = false;
};

}  // namespace FlennCube
