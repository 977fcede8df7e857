#pragma once
// Two button targets of the need-a-cube notice, both opening the need-a-cube web page.
#include "engine/core/engine.h"

class CubePopUpManager : public engine::Behaviour {
  ENGINE_COMPONENT(CubePopUpManager, engine::Behaviour)

 public:
  void OpenTryCubePage();
  void OpenBuyCubePage();
};
