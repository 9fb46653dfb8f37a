#pragma once
// Position, rotation and scale of an object within the object tree. Local values are stored; world
// values are derived through the parents on demand and kept until a local value of this transform
// or of one of its parents changes (or the parent does).
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Object;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(Object& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *object_; }

  // --- local pose ---
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    WorldChanged();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    WorldChanged();
  }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    WorldChanged();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) {
    localRotation_ = Quaternion::Euler(e);
    WorldChanged();
  }

  // --- world pose ---
  Vector3 position() const { return World().position; }
  void SetPosition(const Vector3& p);
  Quaternion rotation() const { return World().rotation; }
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the tree (rotation shear is ignored).
  Vector3 lossyScale() const { return World().scale; }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
  }
  // Like TransformDirection, but scaled.
  Vector3 TransformVector(const Vector3& local) const {
    return rotation() * Vector3::Scale(lossyScale(), local);
  }

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
    LookAt(target.position(), worldUp);
  }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  Transform& root();
  // Keeps the world pose when `worldPositionStays`, else keeps the local values as they are.
  // Refuses (and logs) a parent that is this transform or one of its descendants.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& ancestor) const;
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by a path of names ("Canvas/Counter/Text"); nullptr when absent.
  Transform* Find(std::string_view path) const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }

 private:
  friend class Object;
  friend class Runtime;
  void DetachFromParent();

  struct WorldValues {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // The world pose, worked out again (from the parent's) when it is out of date.
  const WorldValues& World() const {
    if (worldStale_) UpdateWorld();
    return world_;
  }
  void UpdateWorld() const;
  // A local value or the parent changed: the world pose of this transform and of everything below
  // it is out of date. Below a stale transform everything is stale already.
  void WorldChanged() {
    if (!worldStale_) MarkWorldStale();
  }
  void MarkWorldStale();

  Object* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable WorldValues world_;
  mutable bool worldStale_ = true;
};

}  // namespace engine
