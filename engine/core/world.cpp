#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/hierarchy_version.h"
#include "engine/core/log.h"

namespace engine {

// previous_ is initialised before current_ is overwritten, so worlds built one inside the other
// hand the role back in reverse order.
World::World() : previous_(current_) { current_ = this; }

World::~World() {
  // Tear down without lifecycle calls: nothing may run any more. Routine frames go first (member
  // order), then the objects, whose destructors release their ids.
  HierarchyVersion::Changed();
  // A dying component may let go of the last hold on a loaded tree, whose asset then asks for its
  // template's destruction: the list is half freed by then (a root can outlive its children), so
  // destruction requests are refused from here on and the clear frees everything.
  tearingDown_ = true;
  objects_.clear();
  graveyard_.clear();
  // A world that dies while a newer one is current leaves current_ alone.
  if (current_ == this) current_ = previous_;
}

// ---------------------------------------------------------------- objects

// Lifecycle calls may destroy what is being walked. While any are running, unlinked objects stay
// in the graveyard; the outermost scope frees them once it ends (outside a frame).
struct World::DispatchScope {
  explicit DispatchScope(World& w) : world(w) { ++world.dispatching_; }
  // Scopes nest through the counter: with an Awake that destroys an object, the inner scope drops
  // the count from 2 to 1 and frees nothing, the outer one reaches 0 and frees. Inside a frame
  // neither does, because Step frees at its end.
  ~DispatchScope() {
    if (--world.dispatching_ == 0 && !world.inFrame_) world.FreeGraveyard();
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  World& world;
};

// Makes the object with its Transform at index 0 of components_, a place CloneTree relies on. The
// object is owned by objects_ but not yet in roots_, so lookups can't reach it until a caller
// links it.
GameObject* World::NewObject(std::string name, bool live) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name), live));
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  auto t = std::unique_ptr<Transform>(new Transform());
  t->SetName(raw->name());
  raw->transform_ = t.get();
  t->gameObject_ = raw;
  t->awoken_ = true;
  raw->components_.push_back(std::move(t));
  return raw;
}

// Both activity flags are set directly, without a delivery walk, because the only component is the
// Transform and no behaviour is waiting. Components added later get their calls through Attach.
GameObject* World::CreateGameObject(std::string name) {
  GameObject* go = NewObject(std::move(name), true);
  AddRoot(go->transform_);
  go->activeInHierarchy_ = true;
  go->activeDelivered_ = true;
  return go;
}

GameObject* World::CreateTemplateObject(std::string name) { return NewObject(std::move(name), false); }

// The index is clamped to the list: with 3 roots, 7 inserts at 3 (the end) and -2 inserts at 0.
// The default INT32_MAX therefore appends.
void World::AddRoot(Transform* t, int index) {
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), roots_.size());
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(at), t);
}

void World::RemoveRoot(Transform* t) {
  auto it = std::find(roots_.begin(), roots_.end(), t);
  if (it != roots_.end()) roots_.erase(it);
}

// Order matters here: the component is owned and knows its object before OnAttached runs, and
// OnAttached comes before Awake. On a template or an inactive object no call is made now;
// DeliverActivation makes it when the object becomes active.
void World::Attach(GameObject& go, std::unique_ptr<Component> c, bool runLifecycle) {
  Component* raw = c.get();
  raw->gameObject_ = &go;
  raw->SetName(go.name());
  go.components_.push_back(std::move(c));
  HierarchyVersion::Changed();
  raw->OnAttached();
  if (runLifecycle && go.live_ && go.activeInHierarchy_) {
    // Awake may destroy this very component, so the scope keeps its memory until Activate has
    // returned.
    DispatchScope scope(*this);
    Activate(*raw);
  }
}

// slot_ is the behaviour's index in behaviours_, which lets UnregisterBehaviour find it without a
// search. The start queue holds a Ref, so a behaviour destroyed before its first frame is dropped
// there.
void World::RegisterBehaviour(Behaviour& b) {
  b.slot_ = static_cast<uint32_t>(behaviours_.size());
  behaviours_.push_back(&b);
  b.startPending_ = true;
  startQueue_.push_back(Ref<Behaviour>(&b));
}

// The slot is set to null instead of erased, because a frame walk may be running over the list by
// index. The identity check makes the call harmless for a behaviour that was never registered or
// is already removed.
void World::UnregisterBehaviour(Behaviour& b) {
  if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b) {
    behaviours_[b.slot_] = nullptr;
    behavioursDirty_ = true;
  }
  b.slot_ = UINT32_MAX;
}

size_t World::behaviourCount() const {
  size_t n = 0;
  for (Behaviour* b : behaviours_) n += b ? 1 : 0;
  return n;
}

// Gives a component the calls it is still owed: Awake once in its life, then OnEnable if it is
// enabled and hasn't had it since its last OnDisable. Callers hold a DispatchScope, which keeps c
// readable after Awake even if Awake destroyed it.
void World::Activate(Component& c) {
  GameObject* go = c.gameObject_;
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!c.awoken_) {
    // Set before the call, so that an activation started from inside Awake can't run Awake a
    // second time. enableDelivered_ below follows the same rule.
    c.awoken_ = true;
    if (b) {
      // Registering before Awake puts this behaviour in the start queue ahead of any that its
      // Awake creates.
      RegisterBehaviour(*b);
      b->Awake();
    }
  }
  // The creation call may have deactivated the object or destroyed the component.
  if (b && !c.destroying_ && b->enabled_ && !b->enableDelivered_ && go->activeInHierarchy_) {
    b->enableDelivered_ = true;
    b->OnEnable();
  }
}

// OnDisable goes out only if OnEnable was delivered, which keeps the two paired. A component that
// was never awoken has nothing to undo.
void World::Deactivate(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b || !c.awoken_) return;
  if (b->enableDelivered_) {
    b->enableDelivered_ = false;
    b->OnDisable();
  }
  // Outside the check above on purpose: a behaviour that was already disabled still has its
  // routines stopped when its object goes inactive.
  routines_.StopAll(b);
}

// Works in two passes: first the state of the whole tree, then the calls, so that an Awake or
// OnEnable that looks at other objects sees final values.
void World::RefreshActivation(GameObject& go) {
  Transform* parent = go.transform_->parent_;
  // A root takes live_ in place of a parent's state. A live root with activeSelf_ set is active; a
  // template root never is, whatever its activeSelf_ says.
  bool active = go.activeSelf_ && (parent ? parent->gameObject()->activeInHierarchy_ : go.live_);
  // An object whose state and delivered calls agree has a consistent tree below it.
  if (active == go.activeInHierarchy_ && active == go.activeDelivered_) return;
  SetActiveInHierarchy(go, parent ? parent->gameObject()->activeInHierarchy_ : go.live_);
  DeliverActivation(go);
}

void World::SetActiveInHierarchy(GameObject& go, bool parentActive) {
  go.activeInHierarchy_ = go.activeSelf_ && parentActive;
  for (Transform* child : go.transform_->children_) SetActiveInHierarchy(*child->gameObject(), go.activeInHierarchy_);
}

// Walks down from go and stops at each object whose delivered state already matches. A child
// switched off by its own activeSelf_ stays inactive when its parent wakes, so its whole branch is
// skipped.
void World::DeliverActivation(GameObject& go) {
  bool active = go.activeInHierarchy_;
  if (active == go.activeDelivered_) return;
  DispatchScope scope(*this);
  // Recorded before any call, so a nested delivery for the same state returns at once and nothing
  // is called twice.
  go.activeDelivered_ = active;
  if (go.live_ && !go.destroying_) {
    // From a snapshot: a call may add components (they get their calls from AddComponent itself)
    // or destroy them.
    std::vector<Ref<Component>> components;
    components.reserve(go.components_.size());
    for (const auto& c : go.components_) components.emplace_back(c.get());
    for (auto& ref : components) {
      Component* c = ref.get();
      if (!c || c->destroying_) continue;
      // A call changed the state again; the call that did it delivered the tree.
      if (go.destroying_ || go.activeInHierarchy_ != active) return;
      if (active) {
        Activate(*c);
      } else {
        Deactivate(*c);
      }
    }
  }
  // A call destroyed this object, and DestroyObjectNow has dealt with the whole tree below it.
  if (go.destroying_) return;
  // Children from a snapshot: a call may reparent or destroy them.
  std::vector<Ref<Transform>> children(go.transform_->children_.begin(), go.transform_->children_.end());
  for (auto& child : children)
    if (Transform* t = child.get(); t && t->parent_ == go.transform_) DeliverActivation(*t->gameObject());
}

// Copies depth first into objects that are not live and adds them to made, parents before
// children. The map gains an entry for each copied object, Transform and component; references
// inside the copies are still the old ones until CloneLive remaps them.
GameObject* World::CloneTree(const GameObject& original, IdRemap& map, std::vector<GameObject*>& made) {
  GameObject* copy = NewObject(original.name(), false);
  made.push_back(copy);
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  map[original.id().packed()] = copy;
  const Transform& ot = *original.transform_;
  Transform& ct = *copy->transform_;
  ct.localPosition_ = ot.localPosition_;
  ct.localRotation_ = ot.localRotation_;
  ct.localScale_ = ot.localScale_;
  map[ot.id().packed()] = &ct;
  // Starts at 1 because NewObject has already made the Transform at index 0, whose values were
  // copied above.
  for (size_t i = 1; i < original.components_.size(); ++i) {
    const Component& oc = *original.components_[i];
    // A dying component is left out of the copy, as is one whose CloneComponent returns null.
    if (oc.destroying_) continue;
    std::unique_ptr<Component> cc = oc.CloneComponent();
    if (!cc) continue;
    map[oc.id().packed()] = cc.get();
    cc->gameObject_ = copy;
    cc->SetName(copy->name());
    copy->components_.push_back(std::move(cc));
  }
  for (Transform* child : ot.children_) {
    if (child->gameObject()->destroying_) continue;
    GameObject* cchild = CloneTree(*child->gameObject(), map, made);
    cchild->transform_->parent_ = &ct;
    ct.children_.push_back(cchild->transform_);
  }
  return copy;
}

// The order is fixed: copy the tree, remap, mark live, link. It runs no lifecycle call, so the
// caller can still place the copy before RefreshActivation.
GameObject* World::CloneLive(const GameObject& original, Transform* parent) {
  IdRemap map;
  std::vector<GameObject*> made;
  GameObject* copy = CloneTree(original, map, made);
  copy->SetName(original.name() + "(Clone)");
  for (auto& c : copy->components_) c->SetName(copy->name());
  // Remapping waits for the full map, since a component may refer to an object that is copied
  // after it, such as a later sibling.
  for (GameObject* go : made)
    for (auto& c : go->components_) c->GetType().Remap(*c, map);
  for (GameObject* go : made) go->live_ = true;
  Transform* t = copy->transform_;
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
  } else {
    AddRoot(t);
  }
  HierarchyVersion::Changed();
  return copy;
}

bool World::RefusesParent(const GameObject& original, const Transform* parent) const {
  if (!parent || !parent->gameObject()->destroying_) return false;
  // The dying tree was fixed when its destruction began; a copy under it would outlive it.
  Log::Warning("Can't instantiate '" + original.name() + "' under '" + parent->gameObject()->name() +
               "' while that is being destroyed");
  return true;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  if (RefusesParent(original, parent)) return nullptr;
  GameObject* copy = CloneLive(original, parent);
  // Without a parent, the original's local values would lose the effect of its ancestors, so
  // position() and rotation() become the copy's local ones. The scale stays the local scale.
  if (!parent && original.transform_->parent_) {
    copy->transform_->localPosition_ = original.transform_->position();
    copy->transform_->localRotation_ = original.transform_->rotation();
  }
  Ref<GameObject> result(copy);
  RefreshActivation(*copy);
  return result.get();  // null when a creation call destroyed the copy
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  if (RefusesParent(original, parent)) return nullptr;
  GameObject* copy = CloneLive(original, parent);
  // The pose is set before RefreshActivation, so Awake and OnEnable already see it.
  copy->transform_->SetPosition(position);
  copy->transform_->SetRotation(rotation);
  Ref<GameObject> result(copy);
  RefreshActivation(*copy);
  return result.get();
}

// Three passes over the roots: mark live and link, set the states, then make the calls.
void World::MakeLive(const std::vector<GameObject*>& roots) {
  // One scope for the whole load: a creation call may destroy a later root at once, and its
  // memory must outlive this walk even outside a frame.
  DispatchScope scope(*this);
  std::vector<Ref<GameObject>> made;
  for (GameObject* root : roots) {
    // Skips null, children and roots that are already live. A root listed twice is covered too,
    // since its first turn sets live_.
    if (!root || root->live_ || root->transform_->parent_) continue;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->live_ = true;
      for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
    AddRoot(root->transform_);
    made.emplace_back(root);
  }
  // Every root of the scene is findable, in its final state, from the first creation call on.
  for (auto& root : made) SetActiveInHierarchy(*root, true);
  for (auto& root : made)
    if (GameObject* go = root.get()) DeliverActivation(*go);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Marking the root instead would keep a whole parent tree nobody asked for.
  if (object->transform_->parent_) {
    Log::Warning("Only root objects are kept across scene loads: '" + object->name() + "' has a parent");
    return;
  }
  object->keepOnLoad_ = true;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* object, float delay) {
  // Only queues the request; RunPendingDestroys carries it out at the end of a frame.
  if (tearingDown_ || !object || !object->alive()) return;
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("Can't destroy Transform component of '" + t->name() + "'. Destroy the object instead.");
    return;
  }
  for (const auto& p : pendingDestroys_)
    if (p.object.get() == object && delay <= 0) return;
  // A negative delay counts as zero. With time_ at 2.0 and a delay of 0.5 the object goes at the
  // end of the first frame whose time_ reaches 2.5; with no delay, at the end of the running
  // frame.
  pendingDestroys_.push_back(PendingDestroy{Ref<Object>(object), time_ + std::max(0.0f, delay)});
}

// A GameObject takes its whole tree with it, a component only itself. Transforms are refused
// because each object needs its own for as long as it exists.
void World::DestroyImmediate(Object* object) {
  if (tearingDown_ || !object || !object->alive()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyObjectNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Can't destroy Transform component of '" + c->name() + "'. Destroy the object instead.");
      return;
    }
    DestroyComponentNow(*c);
  }
}

// The whole tree is disabled before DestroyPass starts, so no OnDestroy runs while a behaviour
// further down still counts as enabled. The size is read anew each round because a call may add
// components or children.
void World::DisablePass(GameObject& go) {
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->enableDelivered_) {
      b->enableDelivered_ = false;
      b->OnDisable();
    }
  }
  for (size_t i = 0; i < go.transform_->children_.size(); ++i) DisablePass(*go.transform_->children_[i]->gameObject());
}

// OnDestroy goes only to behaviours that had Awake; one whose object was never active leaves
// without a call.
void World::DestroyPass(GameObject& go) {
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->awoken_) b->OnDestroy();
  }
  for (size_t i = 0; i < go.transform_->children_.size(); ++i) DestroyPass(*go.transform_->children_[i]->gameObject());
}

// Ids are released only after both passes, so references between the dying objects still resolve
// inside OnDisable and OnDestroy. A second request for any part of the tree stops at destroying_.
void World::DestroyObjectNow(GameObject& go) {
  if (go.destroying_) return;
  HierarchyVersion::Changed();
  DispatchScope scope(*this);
  // Mark the whole tree first: calls below may try to destroy parts of it again.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroying_ = true;
    tree.push_back(g);
    for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
  }
  // Template trees never had Awake or OnEnable, so they go without calls.
  if (go.live_) {
    DisablePass(go);
    DestroyPass(go);
  }
  // Unlink from the hierarchy, then from every list; the memory goes to the graveyard. The calls
  // above may have looked things up again, so the count moves once more.
  HierarchyVersion::Changed();
  Transform* t = go.transform_;
  if (t->parent_) {
    t->DetachFromParent();
  } else {
    RemoveRoot(t);
  }
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      c->destroying_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        // Routines and deferred calls are dropped before the id is released, so none can reach a
        // behaviour waiting in the graveyard.
        routines_.StopAll(b);
        deferred_.Cancel(*b, {});
        UnregisterBehaviour(*b);
      }
      c->ReleaseId();
    }
    g->ReleaseId();
  }
  for (GameObject* g : tree) {
    // objects_ carries no order of its meaning, so the last owner fills the gap: removing b from
    // a, b, c, d leaves a, d, c.
    auto it = std::find_if(objects_.begin(), objects_.end(), [g](const auto& p) { return p.get() == g; });
    if (it != objects_.end()) {
      graveyard_.push_back(std::move(*it));
      *it = std::move(objects_.back());
      objects_.pop_back();
    }
  }
}

// Follows the same order as DestroyObjectNow for one component: mark, disable, destroy, cancel,
// release the id, unlink. The flag is set first, so a destroy request for itself from its own
// OnDisable returns at once.
void World::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  DispatchScope scope(*this);
  c.destroying_ = true;
  HierarchyVersion::Changed();
  GameObject* go = c.gameObject_;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (go->live_) {
      if (b->enableDelivered_) {
        b->enableDelivered_ = false;
        b->OnDisable();
      }
      if (b->awoken_) b->OnDestroy();
    }
    routines_.StopAll(b);
    deferred_.Cancel(*b, {});
    UnregisterBehaviour(*b);
  }
  c.ReleaseId();
  auto it = std::find_if(go->components_.begin(), go->components_.end(), [&c](const auto& p) { return p.get() == &c; });
  if (it != go->components_.end()) {
    // The memory moves to the graveyard instead of being freed, because the component may be the
    // one whose method asked for this. Erasing keeps the order of the others and the Transform at
    // index 0.
    graveyard_.push_back(std::move(*it));
    go->components_.erase(it);
  }
}

void World::RunPendingDestroys() {
  if (pendingDestroys_.empty()) return;
  // Destroy calls made by destroy calls land in the same pass.
  for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
    // time_ is a sum of many frame times, so the small tolerance keeps a rounding error from
    // pushing a due request into the next frame.
    if (pendingDestroys_[i].at > time_ + 1e-6) continue;
    Object* o = pendingDestroys_[i].object.get();
    // Clearing the Ref marks the entry as handled for the erase below. It happens before the
    // destroy call, which may append to this vector and move its entries.
    pendingDestroys_[i].object = nullptr;
    if (o) DestroyImmediate(o);
  }
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.object; });
}

// Closes the gaps in place and keeps creation order: a, null, c becomes a, c, and c's slot_ goes
// from 2 to 1. It must not run during a walk over behaviours_, since indices shift.
void World::CompactBehaviours() {
  if (!behavioursDirty_) return;
  size_t out = 0;
  for (Behaviour* b : behaviours_) {
    if (!b) continue;
    b->slot_ = static_cast<uint32_t>(out);
    behaviours_[out++] = b;
  }
  behaviours_.resize(out);
  behavioursDirty_ = false;
}

void World::FreeGraveyard() { graveyard_.clear(); }

// ---------------------------------------------------------------- find

GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    // "/Canvas/Panel/Ok" looks for a root "Canvas" and asks it for "Panel/Ok"; "/Canvas" has no
    // slash left and yields the root itself.
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // Roots may share a name, so the search goes on when one of them lacks the rest of the path or
    // the match is inactive.
    for (Transform* r : roots_) {
      if (r->gameObject()->name() != rootName) continue;
      Transform* t = slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  return FindActive([nameOrPath](const GameObject& go) { return go.name() == nameOrPath; });
}

// Collects Refs first and calls fn afterwards: objects that fn destroys are skipped, objects it
// creates are not visited. Without includeInactive, an inactive object hides its whole branch.
void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  std::vector<Ref<GameObject>> all;
  std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (!includeInactive && !t->gameObject()->activeInHierarchy()) continue;
    all.emplace_back(t->gameObject());
    // Pushed in reverse because the stack pops from the end: children B, C go in as C, B, so B and
    // its branch come first.
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  for (auto& r : all)
    if (GameObject* go = r.get()) fn(*go);
}

GameObject* World::FindWithTag(std::string_view tag) const {
  return FindActive([tag](const GameObject& go) { return go.CompareTag(tag); });
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& go) {
    if (go.CompareTag(tag)) out.push_back(&go);
  }, false);
  return out;
}

// ---------------------------------------------------------------- frames

int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_.push_back(Hook{nextHookId_, phase, std::move(hook)});
  return nextHookId_++;
}

// Only empties the entry, so the indices of a running RunHooks walk stay valid. Step erases empty
// entries near the end of the frame.
void World::RemoveFrameHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void World::RunHooks(FramePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase && hooks_[i].fn) hooks_[i].fn();
}

void World::SetPaused(bool paused) { pauseEvents_.push_back(paused); }

// Reaches disabled and inactive behaviours too, unlike Quit. The count is fixed first, so
// behaviours registered by a handler don't get this event.
void World::DeliverPause(bool paused) {
  paused_ = paused;
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i]) b->OnApplicationPause(paused);
}

void World::Quit() {
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled()) b->OnApplicationQuit();
}

void World::Step(float deltaTime) {
  World* outer = current_;
  current_ = this;
  inFrame_ = true;

  // 1. Time. The device's time always goes on; the app's only over frames that run.
  const bool wasPaused = paused_;
  realDeltaTime_ = deltaTime;
  realTime_ += deltaTime;
  deltaTime_ = wasPaused ? 0.0f : deltaTime;
  if (!wasPaused) time_ += deltaTime;
  ++frameCount_;

  // 2. Platform events.
  RunHooks(FramePhase::PlatformEvents);
  if (!pauseEvents_.empty()) {
    std::vector<bool> events;
    events.swap(pauseEvents_);
    for (bool p : events) DeliverPause(p);
  }
  if (wasPaused || paused_) {
    // In background, as a phone runs no frames for an app behind another: no first-frame,
    // per-frame or late calls, no deferred call or routine, and the app's clock stands from the
    // next tick on (so no timer or animation advances; the tick that sends the app away has
    // counted its time already). The platform's hooks ran (the device's screens, messages, the
    // pause and resume calls), the front end still draws the scene as it stands, and what those
    // calls destroyed goes at the end of the tick. The tick that brings the app back runs
    // nothing either: the next one is its first frame again.
    RunHooks(FramePhase::Render);
    EndFrame();
    current_ = outer ? outer : this;
    return;
  }

  // Fixed steps.
  fixedAccumulator_ += deltaTime;
  while (fixedDeltaTime_ > 0 && fixedAccumulator_ + 1e-9 >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    routines_.ResumeFixedStep(frameCount_);
  }

  // 3. First-frame calls; behaviours woken during this walk wait for the next frame's.
  startScratch_.clear();
  startScratch_.swap(startQueue_);
  for (size_t i = 0; i < startScratch_.size(); ++i) {
    Behaviour* b = startScratch_[i].get();
    if (!b || b->started_) continue;
    if (b->isActiveAndEnabled()) {
      b->started_ = true;
      b->startPending_ = false;
      b->Start();
    } else {
      startQueue_.push_back(startScratch_[i]);
    }
  }

  // 4. Per-frame calls, over the list as it stood when the phase began.
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy_) b->Update();
  }

  // 5. Deferred calls.
  deferred_.RunDue(time_);

  // 6. Routines.
  routines_.ResumeFrame(frameCount_, time_);

  // 7. Late per-frame calls.
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy_) b->LateUpdate();
  }

  // 8. Rendering, then end-of-frame routines.
  RunHooks(FramePhase::Render);
  routines_.ResumeEndOfFrame(frameCount_);

  EndFrame();
  current_ = outer ? outer : this;
}

void World::EndFrame() {
  // 9. Destruction, then a scene load.
  RunPendingDestroys();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    LoadSceneNow(index);
  }
  RunHooks(FramePhase::EndOfFrame);
  CompactBehaviours();
  routines_.Collect();
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
  inFrame_ = false;
  FreeGraveyard();
}

void World::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void World::RunSeconds(float seconds) {
  // The device's seconds: a run paused meanwhile still ends.
  double end = realTime_ + seconds - 1e-6;
  while (realTime_ < end && !quitRequested_) Step();
}

// The condition is tested before the first frame too, so one that already holds returns true
// without a step, even with maxFrames at 0.
bool World::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  if (condition()) return true;
  for (int i = 0; i < maxFrames && !quitRequested_; ++i) {
    Step();
    if (condition()) return true;
  }
  return false;
}

// ---------------------------------------------------------------- scenes

void World::SetSceneLoader(SceneLoader loader, int sceneCount) {
  sceneLoader_ = std::move(loader);
  sceneCount_ = sceneCount;
}

// Only notes the index, so the last call in a frame wins. The range is checked in LoadSceneNow,
// and a negative index counts as nothing pending.
void World::LoadScene(int buildIndex) { pendingScene_ = buildIndex; }

// The new scene is built while the old one still stands, so a failed load leaves the old one
// untouched. Only then do the old roots go, and the new ones come alive after that.
bool World::LoadSceneNow(int buildIndex) {
  if (!sceneLoader_ || buildIndex < 0 || buildIndex >= sceneCount_) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  // Listed before the loader runs and held as Refs, since the OnDestroy of one root may destroy
  // another.
  std::vector<Ref<GameObject>> doomed;
  for (Transform* r : roots_)
    if (!r->gameObject()->keepOnLoad_) doomed.emplace_back(r->gameObject());
  std::string error;
  std::vector<GameObject*> built;
  if (!sceneLoader_(*this, buildIndex, built, &error)) {
    Log::Error("Scene " + std::to_string(buildIndex) + " couldn't be loaded: " + error);
    return false;
  }
  for (auto& d : doomed)
    if (GameObject* go = d.get()) DestroyObjectNow(*go);
  MakeLive(built);
  // Set after MakeLive, so creation calls of the new scene still read the previous index, while
  // the load callbacks read the new one.
  activeScene_ = buildIndex;
  for (auto& fn : sceneLoaded_) fn(buildIndex);
  return true;
}

}  // namespace engine
