#pragma once
// Everything app code needs from the engine core.
#include "engine/core/bindable_event.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/text_forms.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
