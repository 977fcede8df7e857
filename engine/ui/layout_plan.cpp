/*
 * Turns the objects under a canvas into a flat, parents-first list and lays them out with loops
 * over it. Refresh rebuilds the list through Add when the hierarchy version or the root changes.
 * LayOut then syncs the rectangles top down into rects_ and, when asked, collects the graphics to
 * draw, with FitsMasks testing them against the rectangles that first pass left.
 */
#include "engine/ui/layout_plan.h"

#include "engine/core/game_object.h"
#include "engine/core/hierarchy_version.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The kept entries describe the old tree; a null root_ matches no object, so the next Refresh
// rebuilds them.
LayoutPlan& LayoutPlan::operator=(const LayoutPlan&) {
  version_ = 0;
  root_ = nullptr;
  return *this;
}

void LayoutPlan::Add(const GameObject& go, uint32_t parent, bool isRoot) {
  const auto index = static_cast<uint32_t>(entries_.size());
  const auto graphicsBegin = static_cast<uint32_t>(graphics_.size());
  go.GetComponents(graphics_);
  uint32_t maskScope = kNoMask;
  // Holds only masks above the object, not its own, so a mask's own graphics stay unmasked.
  if (!isRoot) maskScope = entries_[parent].mask ? parent : entries_[parent].maskScope;
  entries_.push_back({&go, go.GetComponent<RectTransform>(), isRoot ? nullptr : go.GetComponent<Canvas>(),
                      go.GetComponent<RectMask>(), maskScope, parent, 0, graphicsBegin,
                      static_cast<uint32_t>(graphics_.size())});
  const Transform* t = go.transform();
  for (int i = 0; i < t->childCount(); ++i) Add(*t->GetChild(i)->gameObject(), index, false);
  // Written by index because the recursion may have reallocated entries_. With children A and C
  // under the root and B under A, A is entry 1 and its end is 3, which is C's index.
  entries_[index].end = static_cast<uint32_t>(entries_.size());
}

void LayoutPlan::Refresh(const GameObject& root) {
  const uint64_t now = HierarchyVersion::current();
  if (version_ == now && root_ == &root) return;
  entries_.clear();
  graphics_.clear();
  Add(root, 0, true);
  rects_.resize(entries_.size());
  version_ = now;
  root_ = &root;
}

void LayoutPlan::LayOut(const GameObject& root, const Rect& rootRect, std::vector<Graphic*>* graphics,
                        std::vector<GraphicPlace>* places) {
  Refresh(root);
  const size_t n = entries_.size();
  rects_[0] = rootRect;
  // Parents come before their children, so each parent's rectangle is ready when read.
  for (size_t i = 1; i < n; ++i) {
    const Entry& e = entries_[i];
    rects_[i] = e.element ? e.element->SyncUnder(rects_[e.parent]) : Rect();
  }
  if (!graphics || !places) return;
  for (size_t i = 0; i < n;) {
    const Entry& e = entries_[i];
    if (!e.object->activeSelf() || (e.nested && !e.nested->enabled())) {
      i = e.end;  // nothing of this part is drawn
      continue;
    }
    if (e.maskScope != kNoMask && e.graphicsBegin != e.graphicsEnd && !FitsMasks(static_cast<uint32_t>(i))) {
      ++i;  // its graphics are masked; its children are tested on their own
      continue;
    }
    for (uint32_t g = e.graphicsBegin; g < e.graphicsEnd; ++g) {
      graphics->push_back(graphics_[g]);
      places->push_back({e.element, rects_[i]});
    }
    ++i;
  }
}

bool LayoutPlan::FitsMasks(uint32_t i) const {
  const Entry& e = entries_[i];
  if (!e.element) return true;
  // A disabled mask is passed over, but the chain still goes on to the masks above it.
  for (uint32_t m = e.maskScope; m != kNoMask; m = entries_[m].maskScope) {
    const Entry& maskEntry = entries_[m];
    if (!maskEntry.element || !maskEntry.mask->enabled()) continue;
    if (!RectMask::Fits(*maskEntry.object->transform(), rects_[m], *e.object->transform(), rects_[i])) return false;
  }
  return true;
}

}  // namespace engine
