/*
 * Computes world placement on demand by walking the parent chain; nothing is cached, so world
 * setters convert into local values under the current parent. A link has two sides, parent_ and
 * the parent's children_, which must change together, while a live transform without parent is
 * listed in its world's roots instead. SetParent moves a transform between these places, and
 * changes of link or order are reported to HierarchyVersion.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/hierarchy_version.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& r) {
  Quaternion n = r.normalized();
  // World rotation is parent * local, so the parent's inverse goes on the left. Under a parent
  // turned 30 degrees about y, a world turn of 90 about y is stored as 60.
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * n).normalized() : n;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  // Scale, then rotate, then translate, and the parent does the same to the result. With scale 2,
  // no rotation and position x = 1, a local x of 3 becomes 7.
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

namespace {
// A zero scale has no inverse; returning 0 keeps infinities out, at the price that the flattened
// axis comes back as 0.
float SafeInverse(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }
Vector3 InverseScale(const Vector3& s) { return {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)}; }
}  // namespace

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Undoes the outermost ancestor first, then this transform's steps in reverse order: x = 7 with
  // position 1 and scale 2 gives (7 - 1) / 2 = 3.
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return Vector3::Scale(InverseScale(localScale_), Quaternion::Inverse(localRotation_) * (inParent - localPosition_));
}

// Applies scale and rotation but no position, unlike TransformDirection, which only rotates.
Vector3 Transform::TransformVector(const Vector3& v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  return Vector3::Scale(InverseScale(localScale_), Quaternion::Inverse(localRotation_) * inParent);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, which SetParent relies on to refuse itself as parent. A
// null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  if (GameObject* go = gameObject(); go && go->isLive()) {
    const auto& roots = go->world()->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), this);
    if (it != roots.end()) return static_cast<int>(it - roots.begin());
  }
  // Reached by a root that is not live or not in the world's list, so 0 does not prove it is the
  // first.
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  HierarchyVersion::Changed();
  if (!parent_) {
    GameObject* go = gameObject();
    if (go && go->isLive()) {
      go->world()->RemoveRoot(this);
      go->world()->AddRoot(this, index);
    }
    return;
  }
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // The limit is taken after the erase, so a huge index means last. Moving A to 2 in A, B, C
  // leaves B, C, then inserts at 2 for B, C, A.
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name() == part) {
        // The first child with a matching name wins and there is no backtracking: if two children
        // are named "a" and only the second has a "b", "a/b" finds nothing.
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves the start, and that counts as not found.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

// Unlinks from a parent only; the world's root list is left to the caller.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
  HierarchyVersion::Changed();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A transform cannot become its own descendant.
  if (parent && parent->IsChildOf(this)) return;
  GameObject* go = gameObject();
  // A tree being destroyed was fixed when its destruction began: everything in it dies, nothing
  // joins it. Otherwise a member saved to the root, or an object grafted on, would be freed with
  // the tree while still linked.
  if (go && go->destroying_) {
    Log::Warning("Can't set the parent of '" + go->name() + "' while it is being destroyed");
    return;
  }
  if (parent && parent->gameObject() && parent->gameObject()->destroying_) {
    Log::Warning("Can't set the parent of '" + name() + "' to '" + parent->gameObject()->name() +
                 "' while that is being destroyed");
    return;
  }
  // World values must be read before the links change, because they are derived from the old
  // parent chain.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool live = go && go->isLive();
  if (parent_) {
    DetachFromParent();
  } else if (live) {
    go->world()->RemoveRoot(this);
  }
  parent_ = parent;
  HierarchyVersion::Changed();
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (live) {
    go->world()->AddRoot(this);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
    // Divides out the new parent's scale per axis: world scale 6 under a parent scale of 3 is
    // stored as 2, and a parent axis of 0 stores 0.
    localScale_ = Vector3::Scale(worldScale, InverseScale(parentScale));
  }
  // Comes last so that it sees the new links and placement.
  if (go) go->world()->RefreshActivation(*go);
}

void Transform::Translate(const Vector3& delta, Space space) {
  // A Self delta is rotated but not scaled, so its length stays in world units.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the pivot: at (1, 0, 0), half a turn about y around the origin leads to
  // (-1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
