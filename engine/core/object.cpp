/*
 * Hands out and retires object ids from a table whose freed slots form a list linked through
 * nextFree, where 0 ends the list.
 */
#include "engine/core/object.h"

namespace engine {

ObjectId ObjectTable::Allocate(Object* object) {
  uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].object = object;
  ++live_;
  return ObjectId{index, slots_[index].generation};
}

// An id that is none or stale is ignored, so the destructor may call ReleaseId again after the
// world has. For example, releasing {5, 1} moves slot 5 to generation 2, and a second release of
// {5, 1} changes nothing.
void ObjectTable::Release(ObjectId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // Generation 0 is skipped so that a fresh Slot's default never matches a stale id.
  if (++s.generation == 0) s.generation = 1;
  s.nextFree = freeHead_;
  freeHead_ = id.index;
  --live_;
}

Object::Object() : id_(ObjectTable::Allocate(this)) {}
Object::Object(std::string name) : id_(ObjectTable::Allocate(this)), name_(std::move(name)) {}
Object::Object(const Object& other) : id_(ObjectTable::Allocate(this)), name_(other.name_) {}
Object::~Object() { ReleaseId(); }

void Object::ReleaseId() {
  ObjectTable::Release(id_);
  id_ = ObjectId{};
}

}  // namespace engine
