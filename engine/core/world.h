#pragma once
// The world: every scene object, the frame loop, time, routines, deferred calls, destruction and
// scene loading. One frame, in order:
//   1 time advances  2 platform events (frame hooks; pause/resume)  [fixed steps]
//   (while paused only 2, the render hooks and 9 run, and the app's time stands)
//   3 first-frame calls  4 per-frame calls  5 deferred calls  6 routines  7 late per-frame calls
//   8 rendering hooks, then end-of-frame routines  9 pending destructions, then a pending scene load
// Lists are never mutated while walked: additions land after the walk's end, removals null a slot
// that is compacted at step 9.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/deferred_calls.h"
#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

enum class FramePhase { PlatformEvents, Render, EndOfFrame };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world engine calls run in: the most recently constructed one that is still alive.
  static World* Current() { return current_; }

  // --- objects ---
  // A live object at the scene root, active; "New Game Object" when unnamed.
  GameObject* CreateGameObject(std::string name = "New Game Object");
  // A template object: never live, never found, no lifecycle calls. Resource trees are built so.
  GameObject* CreateTemplateObject(std::string name = "New Game Object");
  // A live copy named "<name>(Clone)", active as the original is. References inside the copied
  // tree point at the copy's own objects and components; all creation and enable calls of the
  // copy run before this returns. With a parent the copy keeps the original's local values.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  template <class T>
  T* Instantiate(const T& originalComponent, Transform* parent = nullptr);

  // Turns built template roots into live scene roots at once: every creation and enable call of
  // all of them runs before this returns (a scene load).
  void MakeLive(const std::vector<GameObject*>& roots);

  // At the end of the current frame (or after `delay` seconds). Harmless twice.
  void Destroy(Object* object, float delay = 0.0f);
  // Now: disable and destroy calls, then every reference to it is none.
  void DestroyImmediate(Object* object);
  // Keeps a root object (and its tree) across scene loads; a child is refused with a warning.
  void DontDestroyOnLoad(GameObject* object);

  // First active object with this name, in hierarchy order; "a/b" is a path from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // The same into `out` (cleared first), walking with `stack`: no allocation once both have grown.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, std::vector<const GameObject*>& stack,
                         bool includeInactive = false) const;
  const std::vector<Transform*>& rootObjects() const { return roots_; }
  // Calls fn for every live object, depth first in hierarchy order (a snapshot, safe to mutate).
  void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;

  // --- time ---
  // The app's time: it advances only over frames that run, so it stands while the app is paused
  // (deltaTime is 0 in those ticks).
  float deltaTime() const { return deltaTime_; }
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  // The device's time: every step's duration, paused or not (a platform's screens and clock, a
  // script's timeline). Equal to the app's time in a run that never paused.
  float realDeltaTime() const { return realDeltaTime_; }
  double realtimeSinceStartup() const { return realTime_; }
  // Every step counts, a paused one too (log lines and the platform's frame-based delays).
  int frameCount() const { return frameCount_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // The headless frame time (default 1/60 s).
  float frameTime() const { return frameTime_; }
  void SetFrameTime(float dt) { frameTime_ = dt; }

  // --- frames ---
  void Step() { Step(frameTime_); }
  void Step(float deltaTime);
  void RunFrames(int frames);
  // Runs whole frames until at least `seconds` of the device's time have passed.
  void RunSeconds(float seconds);
  // Runs frames until the condition holds (checked after each frame); false at the frame limit.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames);
  bool inFrame() const { return inFrame_; }

  // The app goes to background (true) or comes back (false); delivered in step 2. While paused
  // a step runs only the platform's hooks (and the pause calls) and the render and end-of-frame
  // hooks: no behaviour's frame calls, deferred calls or routines, and the app's time stands.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Sends OnApplicationQuit to every live behaviour.
  void Quit();

  // Hooks the platform layer and front ends run at their step; returns an id for removal.
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  // --- scenes ---
  // Builds scene `index` as template roots (CreateTemplateObject), which the world makes live once
  // the old scene is gone; false with an error text, and then the old scene stays.
  using SceneLoader = std::function<bool(World&, int index, std::vector<GameObject*>& roots, std::string* error)>;
  void SetSceneLoader(SceneLoader loader, int sceneCount);
  // At the end of this frame; objects marked to survive stay.
  void LoadScene(int buildIndex);
  // Now (start-up, tests).
  bool LoadSceneNow(int buildIndex);
  int activeSceneIndex() const { return activeScene_; }
  int sceneCount() const { return sceneCount_; }
  // Raised after a scene load completed, with its index.
  void OnSceneLoaded(std::function<void(int)> fn) { sceneLoaded_.push_back(std::move(fn)); }

  RoutineScheduler& routines() { return routines_; }
  DeferredCalls& deferredCalls() { return deferred_; }

  size_t behaviourCount() const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  GameObject* NewObject(std::string name, bool live);
  void Attach(GameObject& go, std::unique_ptr<Component> c, bool runLifecycle);
  // Recomputes activeInHierarchy below go and delivers creation/enable/disable calls.
  void RefreshActivation(GameObject& go);
  // Sets activeInHierarchy for the whole tree, without any call.
  void SetActiveInHierarchy(GameObject& go, bool parentActive);
  // Runs the calls for the objects of the tree whose delivered state lags behind.
  void DeliverActivation(GameObject& go);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void RegisterBehaviour(Behaviour& b);
  void UnregisterBehaviour(Behaviour& b);
  void DestroyObjectNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void DisablePass(GameObject& go);
  void DestroyPass(GameObject& go);
  void Unlink(GameObject& go);
  void RunPendingDestroys();
  void CompactBehaviours();
  void FreeGraveyard();
  void RunHooks(FramePhase phase);
  // True, with a warning, when `parent` is being destroyed.
  bool RefusesParent(const GameObject& original, const Transform* parent) const;
  GameObject* CloneTree(const GameObject& original, IdRemap& map, std::vector<GameObject*>& made);
  // A remapped copy under `parent` (or at the root), live but before any lifecycle call.
  GameObject* CloneLive(const GameObject& original, Transform* parent);
  void RemoveRoot(Transform* t);
  void AddRoot(Transform* t, int index = INT32_MAX);
  void DeliverPause(bool paused);
  // Step 9 and the frame's bookkeeping.
  void EndFrame();
  // The first active object in hierarchy order that matches. The predicate must not change the
  // hierarchy; the walk reuses one stack, so finding every frame allocates nothing.
  template <class Match>
  GameObject* FindActive(const Match& match) const {
    std::vector<Transform*>& stack = findStack_;
    stack.assign(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      GameObject* go = t->gameObject();
      if (!go->activeInHierarchy()) continue;
      if (match(*go)) return go;
      stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
    }
    return nullptr;
  }
  mutable std::vector<Transform*> findStack_;

  struct DispatchScope;
  int dispatching_ = 0;  // lifecycle calls running outside the frame walk

  static inline World* current_ = nullptr;
  World* previous_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owner of every object, live or template
  std::vector<Transform*> roots_;                     // live roots in hierarchy order
  std::vector<Behaviour*> behaviours_;                // creation order; null = removed
  std::vector<Ref<Behaviour>> startQueue_, startScratch_;
  std::vector<std::unique_ptr<Object>> graveyard_;    // unlinked, freed at a safe point
  struct PendingDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<PendingDestroy> pendingDestroys_;
  bool behavioursDirty_ = false;

  RoutineScheduler routines_;
  DeferredCalls deferred_;

  float deltaTime_ = 0;
  double time_ = 0;
  float realDeltaTime_ = 0;
  double realTime_ = 0;
  int frameCount_ = 0;
  float fixedDeltaTime_ = 0.02f;
  double fixedAccumulator_ = 0;
  int targetFrameRate_ = -1;
  float frameTime_ = 1.0f / 60.0f;
  bool inFrame_ = false;
  bool tearingDown_ = false;  // in ~World: nothing is destroyed one by one any more
  bool paused_ = false;
  std::vector<bool> pauseEvents_;
  bool quitRequested_ = false;

  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  SceneLoader sceneLoader_;
  int sceneCount_ = 0;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  std::vector<std::function<void(int)>> sceneLoaded_;
};

template <class T>
T* World::Instantiate(const T& originalComponent, Transform* parent) {
  const GameObject* original = originalComponent.gameObject();
  if (!original) return nullptr;
  // The copy's component sits at the same place in the copied object's list.
  size_t index = 0;
  for (; index < original->components().size(); ++index)
    if (original->components()[index].get() == &originalComponent) break;
  GameObject* copy = Instantiate(*original, parent);
  if (!copy || index >= copy->components().size()) return nullptr;
  return dynamic_cast<T*>(copy->components()[index].get());
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  for (Transform* root : roots_) {
    if (!includeInactive && !root->gameObject()->activeSelf()) continue;
    found = root->gameObject()->GetComponentInChildren<T>(includeInactive);
    if (found) break;
  }
  return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> stack;
  FindObjectsOfType(out, stack, includeInactive);
  return out;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, std::vector<const GameObject*>& stack,
                              bool includeInactive) const {
  out.clear();
  for (Transform* root : roots_) root->gameObject()->GetComponentsInChildren(out, stack, includeInactive);
}

// Shorthands on the current world, as app code reads best.
inline void Destroy(Object* object, float delay = 0.0f) {
  if (World::Current()) World::Current()->Destroy(object, delay);
}
inline void DestroyImmediate(Object* object) {
  if (World::Current()) World::Current()->DestroyImmediate(object);
}

namespace Time {
inline float deltaTime() { return World::Current() ? World::Current()->deltaTime() : 0.0f; }
inline float time() { return World::Current() ? World::Current()->time() : 0.0f; }
inline int frameCount() { return World::Current() ? World::Current()->frameCount() : 0; }
inline float fixedDeltaTime() { return World::Current() ? World::Current()->fixedDeltaTime() : 0.02f; }
}  // namespace Time

}  // namespace engine
