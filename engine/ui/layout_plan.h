#pragma once
// A canvas's part of the hierarchy in the order its layout walks it: parents before children,
// children in sibling order, each entry with its element, its graphics and where its part ends.
// Kept until the shape of the scene changes (HierarchyVersion), so a steady frame's walks are a
// loop over this list: no component lookups, no recursion, no allocation.
//
// What it keeps is structure only: which objects, elements, nested canvases, masks and graphics
// there are. Whether an object is active, a nested canvas or a mask enabled, a graphic a raycast
// target, and every rectangle are read afresh at each walk. A graphic that does not fit inside
// the enabled masks above it (see RectMask) is left out of the walk's list.
#include <cstdint>
#include <vector>

#include "engine/math/rect.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectMask;
class RectTransform;

// Where the layout left a drawn graphic: its object's RectTransform (null without one) and that
// element's rect().
struct GraphicPlace {
  const RectTransform* element = nullptr;
  Rect rect;
};

class LayoutPlan {
 public:
  LayoutPlan() = default;
  // A copy (a copied canvas) plans its own tree afresh.
  LayoutPlan(const LayoutPlan&) {}
  LayoutPlan& operator=(const LayoutPlan&);

  // Syncs every element below `root`, handing each its parent's rect(); `rootRect` is the
  // rectangle of the element on `root` (a zero one when it has none), already laid out. With
  // `graphics` and `places`, also appends what the canvas draws, in draw order (see
  // Canvas::GraphicsInDrawOrder), with where each one was laid out.
  void LayOut(const GameObject& root, const Rect& rootRect, std::vector<Graphic*>* graphics,
              std::vector<GraphicPlace>* places);

 private:
  struct Entry {
    const GameObject* object;
    const RectTransform* element;  // null: none; its part measures against a zero rectangle
    const Canvas* nested;          // a canvas on the object (below the root): hides its part when off
    const RectMask* mask;          // a mask on the object: its part's graphics must fit inside it
    uint32_t maskScope;            // the nearest entry above with a mask, or kNoMask
    uint32_t parent;               // the parent's entry; the root's entry is 0 and its own parent
    uint32_t end;                  // one past the last entry of its part
    uint32_t graphicsBegin, graphicsEnd;  // its graphics, in graphics_
  };

  static constexpr uint32_t kNoMask = UINT32_MAX;

  void Refresh(const GameObject& root);
  void Add(const GameObject& go, uint32_t parent, bool isRoot);
  // Whether entry i's element fits inside every enabled mask above it, as laid out in rects_.
  bool FitsMasks(uint32_t i) const;

  uint64_t version_ = 0;
  const GameObject* root_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<Graphic*> graphics_;
  std::vector<Rect> rects_;  // per entry, for the walk
};

}  // namespace engine
