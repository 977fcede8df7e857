#pragma once
// Every scene object and component is an Object with a generational id. References between them
// are weak handles (Ref<T>): once the target is destroyed, every Ref to it compares equal to none.
// Invariant: a slot's generation changes whenever its object goes away, so stale ids never match.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr bool isNone() const { return index == 0; }
  constexpr uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
};

class Object;

// The table of live objects. Index 0 is never used, so ObjectId{} is none.
class ObjectTable {
 public:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };
  static ObjectId Allocate(Object* object);
  static void Release(ObjectId id);
  static Object* Lookup(ObjectId id) {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static size_t liveCount() { return live_; }

 private:
  static inline std::vector<Slot> slots_{Slot{nullptr, 0, 0}};
  static inline uint32_t freeHead_ = 0;
  static inline size_t live_ = 0;
};

class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object: fresh id, same name.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // False once destroyed (DestroyImmediate unlinks at once even when the memory goes later).
  bool alive() const { return !id_.isNone(); }

 protected:
  // Called by the world when the object leaves the scene; after it every Ref to it is none.
  void ReleaseId();
  friend class World;

 private:
  ObjectId id_;
  std::string name_;
};

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(ObjectTable::Lookup(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }

  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  ObjectId id_;
};

}  // namespace engine
