/*
 * Places an object in a tree of transforms: local position, rotation and scale are stored, and
 * world values are derived from them through the parent and cached. A change given in world space
 * is first converted to the parent's space and then reported through WorldChanged. Each link is
 * held twice, as parent_ and as an entry in the parent's children_, and both sides have to change
 * together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

// Applies the parent's scale, then its rotation, then its position: under an unrotated parent at x
// 10 with scale 2, local x 3 gives 10 + 2 * 3 = 16.
void Transform::UpdateWorld() const {
  if (!parent_) {
    world_ = {localPosition_, localRotation_, localScale_};
  } else {
    const WorldValues& up = parent_->World();
    world_ = {up.position + up.rotation * Vector3::Scale(up.scale, localPosition_), up.rotation * localRotation_,
              Vector3::Scale(up.scale, localScale_)};
  }
  worldStale_ = false;
}

void Transform::MarkWorldStale() {
  worldStale_ = true;
  for (Transform* child : children_) child->WorldChanged();
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  WorldChanged();
}

void Transform::SetRotation(const Quaternion& q) {
  // Taking the parent's rotation off on the left makes the product in UpdateWorld give q again;
  // normalizing keeps rounding errors from building up over repeated turns.
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  WorldChanged();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

// Undoes TransformPoint in reverse order. An axis with zero scale has no inverse and gives 0
// instead of an infinity.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 local = Quaternion::Inverse(rotation()) * (world - position());
  Vector3 s = lossyScale();
  auto safeDiv = [](float v, float by) { return by != 0.f ? v / by : 0.f; };
  return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion turn = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the point: at x 7 around x 5, half a turn about Y gives 5 - 2 = 3.
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 direction = worldPoint - position();
  if (direction.sqrMagnitude() == 0.f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  WorldChanged();
  Object::HierarchyChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf is also true for the transform itself. A cycle would keep root() looping forever.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("SetParent: '" + object_->name + "' cannot become a child of its own descendant");
    return;
  }
  // Read before the links change, because afterwards they would follow the new parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = object_->activeInHierarchy();
  DetachFromParent();
  parent_ = newParent;
  WorldChanged();
  Object::HierarchyChanged();
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one();
    // A zero parent scale keeps the world scale as the local one; otherwise world 3 under parent 2
    // gives 1.5.
    auto safeDiv = [](float v, float by) { return by != 0.f ? v / by : v; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    WorldChanged();
  }
  object_->OnHierarchyActivityMaybeChanged(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b" means "a/b"; an empty path gives this transform.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : current->children_)
      if (child->object_->name == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& list = parent_->children_;
  return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  std::erase(list, this);
  // The index counts the list without this transform: moving A to 1 in A, B, C gives B, A, C, and
  // too large an index means last.
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

}  // namespace engine
