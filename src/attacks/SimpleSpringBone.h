#pragma once
// Secondary motion of bone chains (hair, cloth, tails, hanging limbs). Each spring bone keeps the
// tip of its bone (its first child's position) as a point mass that trails the animated bone,
// holds it at the bone's length, pushes it out of sphere colliders in order and then turns the
// bone to point at it. A bone group hands one set of parameters and colliders to many bones; a
// collider group hands one collider set to many bone groups.
//
//   SimpleSpringBone  the tip moves by its last movement, plus a push of (0, `gravity`, 0) x
//                     `gravity` x `stiff` x 52.18 x frame time in the bone's axes, plus
//                     `dragForce` times the way back to the previous tip; it aims along
//                     (0, `gravity`, 0)
//   SSpringBone       the tip keeps (1 - `drag`) of its last movement's way back and sinks `stiff`
//                     units a second along the world's down axis; it aims along `boneAxis`
//   SpringBoneGroup / SBoneGroup           parameters (`gravity`; `stiff` and `drag`) each frame,
//                                          colliders on the first frame
//   SpringColliderGroup / SColliderGroup   colliders for their bone groups when created
//
// The groups write in the frame; the bones step after the frame (once the state machines have
// posed the skeleton). A frame without elapsed time (a pause) skips the step and keeps the pose.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class SphereCollider;
class Transform;
}  // namespace engine

namespace vantor {

using SphereColliders = std::vector<engine::Ref<engine::SphereCollider>>;

// The state and steps both spring bones share: the rest pose, the two tip positions, the length,
// the colliders and the aim.
class SpringBoneBase : public engine::Component {
 public:
  float radius = 0.1f;
  SphereColliders colliders;
  bool debug = true;
  float springLength = 0.f;
  engine::Quaternion localRotation = engine::Quaternion::identity();
  engine::Vector3 currTipPos;
  engine::Vector3 prevTipPos;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 protected:
  // Moves currTipPos for one step from the bone at `p` turned by `r` (already at rest).
  virtual void MoveTip(const engine::Vector3& p, const engine::Quaternion& r, float dt) = 0;
  // The bone's axis in its own space that points at the tip.
  virtual engine::Vector3 AimAxis() const = 0;
  engine::Transform* Tip() const;
};

class SimpleSpringBone : public SpringBoneBase {
 public:
  static constexpr float kStiffnessRate = 52.18f;

  engine::Ref<engine::Object> child;
  float gravity = 0.f;
  float stiff = 0.025f;
  engine::Vector3 boneAxis;
  float stiffnessForce = 0.01f;
  float dragForce = 2.f;

  void OnCreated() override;

 protected:
  void MoveTip(const engine::Vector3& p, const engine::Quaternion& r, float dt) override;
  engine::Vector3 AimAxis() const override { return boneAxis; }
};

class SSpringBone : public SpringBoneBase {
 public:
  float stiff = 1.f;
  float drag = 1.f;
  engine::Vector3 boneAxis{0.f, 1.f, 0.f};
  engine::Vector3 aimVector;

 protected:
  void MoveTip(const engine::Vector3& p, const engine::Quaternion& r, float dt) override;
  engine::Vector3 AimAxis() const override { return boneAxis; }
};

class SpringBoneGroup : public engine::Component {
 public:
  float gravity = 0.f;
  std::vector<engine::Ref<SimpleSpringBone>> bones;
  SphereColliders colliders;

  void SetGravity();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class SBoneGroup : public engine::Component {
 public:
  float stiff = 1.f;
  float drag = 1.f;
  std::vector<engine::Ref<SSpringBone>> bones;
  SphereColliders colliders;

  void SetWeight();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class SpringColliderGroup : public engine::Component {
 public:
  std::vector<engine::Ref<SpringBoneGroup>> boneGroups;
  SphereColliders colliders;

  void OnCreated() override;
};

class SColliderGroup : public engine::Component {
 public:
  std::vector<engine::Ref<SBoneGroup>> boneGroups;
  SphereColliders colliders;

  void OnCreated() override;
};

}  // namespace vantor
