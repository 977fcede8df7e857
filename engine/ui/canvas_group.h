#pragma once
// Fades and locks a part of a UI at once: the group's alpha multiplies the drawn alpha of every
// graphic on its object and below; `interactable` false makes the buttons there inert;
// `blocksRaycasts` false lets pointers pass through its graphics (they are not "over UI").
// Groups nest: the effects of enabled groups on the object and its ancestors combine (alphas
// multiply, a false anywhere is false) up to and including a group with ignoreParentGroups.
// A disabled group has no effect.
#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
  ENGINE_COMPONENT(CanvasGroup, Behaviour)

 public:
  float alpha = 1.0f;  // clamped to 0..1 where it is used
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the groups on `object` and above make of it.
  static float EffectiveAlpha(const GameObject& object);
  static bool AllowsInteraction(const GameObject& object);
  static bool AllowsRaycasts(const GameObject& object);

  // The combined alpha at this group's object.
  float effectiveAlpha() const;
};

}  // namespace engine
