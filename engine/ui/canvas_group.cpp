#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

// Calls fn for each enabled group from `object` upwards, until fn returns false or a group that
// ignores its parents has been seen. The hit test asks this for every graphic every frame, so the
// list of one object's groups is kept between calls; the callers' fn only read the groups, so no
// call runs inside another.
template <class Fn>
void ForEachGroup(const GameObject& object, Fn fn) {
  static thread_local std::vector<CanvasGroup*> groups;
  for (Transform* t = object.transform(); t; t = t->parent()) {
    groups.clear();
    t->gameObject()->GetComponents(groups);
    bool stop = false;
    for (CanvasGroup* g : groups) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

// NaN would poison every alpha below the group; it counts as invisible.
float UsableAlpha(float a) { return a == a ? Mathf::Clamp01(a) : 0.0f; }

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    alpha *= UsableAlpha(g.alpha);
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
  return allowed;
}

float CanvasGroup::effectiveAlpha() const {
  return gameObject() ? EffectiveAlpha(*gameObject()) : UsableAlpha(alpha);
}

}  // namespace engine
