/*
 * Lets each bone's tip lag behind the animated skeleton and turns the bone toward it. OnCreated
 * stores the rest rotation and OnFirstFrame the bone's length, both of which OnAfterFrame needs;
 * there the subclass's MoveTip gives the raw movement, and the shared step then applies length,
 * spheres and aim. Colliders pass from a collider group to its bone groups at creation, and from
 * those to the bones on the first frame.
 */
#include "attacks/SimpleSpringBone.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
engine::Vector3 Unit(const engine::Vector3& v) { return v.normalized(); }
}  // namespace

// --- the shared steps -------------------------------------------------------------------------

void SpringBoneBase::OnCreated() { localRotation = transform().localRotation(); }

engine::Transform* SpringBoneBase::Tip() const { return transform().GetChild(0); }

void SpringBoneBase::OnFirstFrame() {
  const engine::Transform* tip = Tip();
  const engine::Vector3 at = tip ? tip->position() : transform().position();
  currTipPos = prevTipPos = at;
  springLength = engine::Vector3::Distance(transform().position(), at);
}

void SpringBoneBase::OnAfterFrame() {
  const float dt = engine::Time::deltaTime();
  // Negated so that a NaN frame time is refused too.
  if (!(dt > 0.f) || !Tip()) return;
  engine::Transform& t = transform();
  // Back to rest before the rotation is read, or each frame's aim would build on the last one. The
  // rest is local, so the parent's animation still carries the bone.
  t.SetLocalRotation(localRotation);
  const engine::Vector3 p = t.position();
  const engine::Quaternion r = t.rotation();
  // Kept aside because MoveTip still needs the older prevTipPos. Stored at the end, it makes the
  // next step's movement include the length and sphere corrections.
  const engine::Vector3 old = currTipPos;
  MoveTip(p, r, dt);
  auto holdLength = [&] { currTipPos = p + Unit(currTipPos - p) * springLength; };
  holdLength();
  for (const auto& sphere : colliders) {
    if (!sphere) continue;
    const engine::Vector3 c = sphere->center();
    const float reach = radius + sphere->radius;
    // With radius 0.1 and a sphere of 0.5, a tip 0.4 from the centre moves out to 0.6. The length
    // is restored after each push, so length wins where both cannot hold.
    if (engine::Vector3::Distance(currTipPos, c) <= reach) {
      currTipPos = c + Unit(currTipPos - c) * reach;
      holdLength();
    }
  }
  prevTipPos = old;
  const engine::Vector3 axis = r * AimAxis();
  const engine::Vector3 toTip = currTipPos - p;
  // Vectors shorter than about 0.00001 give no usable direction, so the bone stays at rest, as a
  // SimpleSpringBone with gravity 0 does.
  if (axis.sqrMagnitude() > 1e-10f && toTip.sqrMagnitude() > 1e-10f)
    t.SetRotation(engine::Quaternion::FromToRotation(axis, toTip) * r);
}

// --- SimpleSpringBone -------------------------------------------------------------------------

void SimpleSpringBone::OnCreated() {
  SpringBoneBase::OnCreated();
  if (engine::Transform* first = Tip()) child = &first->object();
}

void SimpleSpringBone::MoveTip(const engine::Vector3& /*p*/, const engine::Quaternion& r, float dt) {
  boneAxis = {0.f, gravity, 0.f};
  // gravity counts here and again through boneAxis: gravity 2, stiff 0.025 and 0.02 s give 0.05218
  // here and a push of 0.10436 along the bone's y.
  stiffnessForce = gravity * stiff * (dt * kStiffnessRate);
  // force x dt^2 with the squared frame time cancelled: the push and the drag back.
  const engine::Vector3 push = r * (boneAxis * stiffnessForce) + (prevTipPos - currTipPos) * dragForce;
  // Inertia and drag share the last movement, so (1 - dragForce) of it remains: 0.5 keeps half, 2
  // leads back to the previous tip.
  currTipPos = currTipPos + (currTipPos - prevTipPos) + push;
}

// --- SSpringBone ------------------------------------------------------------------------------

void SSpringBone::MoveTip(const engine::Vector3& /*p*/, const engine::Quaternion& r, float dt) {
  const engine::Vector3 q = prevTipPos;
  const engine::Vector3 c = currTipPos;
  // At drag 1 the tip only sinks, at 0.5 it also goes halfway back, and above 1 it carries on.
  currTipPos = q + (c - q) * drag - engine::Vector3{0.f, stiff * dt, 0.f};
  aimVector = r * boneAxis;
}

// --- groups -----------------------------------------------------------------------------------

void SpringBoneGroup::OnFirstFrame() {
  SetGravity();
  for (auto& bone : bones)
    if (bone) bone->colliders = colliders;
}

// Repeated so that a changed gravity reaches the bones; the collider list is copied only once.
void SpringBoneGroup::OnFrame() { SetGravity(); }

void SpringBoneGroup::SetGravity() {
  for (auto& bone : bones)
    if (bone) bone->gravity = gravity;
}

void SBoneGroup::OnFirstFrame() {
  SetWeight();
  for (auto& bone : bones)
    if (bone) bone->colliders = colliders;
}

void SBoneGroup::OnFrame() { SetWeight(); }

void SBoneGroup::SetWeight() {
  for (auto& bone : bones) {
    if (!bone) continue;
    bone->stiff = stiff;
    bone->drag = drag;
  }
}

// Must come before the bone groups' first frame, when they copy their lists on. The group's own
// list is replaced, even by an empty one.
void SpringColliderGroup::OnCreated() {
  for (auto& group : boneGroups)
    if (group) group->colliders = colliders;
}

void SColliderGroup::OnCreated() {
  for (auto& group : boneGroups)
    if (group) group->colliders = colliders;
}

ENGINE_REFLECT(SpringBoneBase) {
  Field("radius", &SpringBoneBase::radius);
  Field("colliders", &SpringBoneBase::colliders);
  Field("debug", &SpringBoneBase::debug);
}

ENGINE_REFLECT(SimpleSpringBone) {
  Base<SpringBoneBase>();
  Field("gravity", &SimpleSpringBone::gravity);
  Field("stiff", &SimpleSpringBone::stiff);
  Field("stiffnessForce", &SimpleSpringBone::stiffnessForce);
  Field("dragForce", &SimpleSpringBone::dragForce);
}

// boneAxis is an input here, while SimpleSpringBone rebuilds its own from gravity on each step.
ENGINE_REFLECT(SSpringBone) {
  Base<SpringBoneBase>();
  Field("stiff", &SSpringBone::stiff);
  Field("drag", &SSpringBone::drag);
  Field("boneAxis", &SSpringBone::boneAxis);
}

ENGINE_REFLECT(SpringBoneGroup) {
  Field("gravity", &SpringBoneGroup::gravity);
  Field("bones", &SpringBoneGroup::bones);
  Field("colliders", &SpringBoneGroup::colliders);
  Method("SetGravity", &SpringBoneGroup::SetGravity);
}

ENGINE_REFLECT(SBoneGroup) {
  Field("stiff", &SBoneGroup::stiff);
  Field("drag", &SBoneGroup::drag);
  Field("bones", &SBoneGroup::bones);
  Field("colliders", &SBoneGroup::colliders);
  Method("SetWeight", &SBoneGroup::SetWeight);
}

ENGINE_REFLECT(SpringColliderGroup) {
  Field("boneGroups", &SpringColliderGroup::boneGroups);
  Field("colliders", &SpringColliderGroup::colliders);
}

ENGINE_REFLECT(SColliderGroup) {
  Field("boneGroups", &SColliderGroup::boneGroups);
  Field("colliders", &SColliderGroup::colliders);
}

}  // namespace vantor
