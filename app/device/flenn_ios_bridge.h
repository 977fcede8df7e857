#pragma once
// The counterpart of FlennAndroidBridge on iOS, where nothing is bridged: a component without
// fields or calls, so that a scene made for both systems can carry it.
#include "engine/core/engine.h"

class FlennIOSBridge : public engine::Behaviour {
  ENGINE_COMPONENT(FlennIOSBridge, engine::Behaviour)
};
