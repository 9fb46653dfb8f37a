/*
 * Attaches an object to a rig bone, or lets it go from its parent after a delay. The two
 * components share no state; each acts from its own first frame.
 */
#include "attacks/PlaceInBone.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void PlaceInBone::OnFirstFrame() {
  if (!animator) {
    engine::Log::Warning("PlaceInBone on '" + name() + "': no animation state machine set");
    return;
  }
  // A missing animator or bone ends the method before anything is changed, so the object keeps its
  // parent and placement.
  engine::Transform* found = animator->GetBoneTransform(head ? "Head" : "RightHand");
  if (!found) {
    engine::Log::Warning("PlaceInBone on '" + name() + "': the rig has no " + (head ? "head" : "right hand"));
    return;
  }
  bone = &found->object();
  engine::Transform& t = transform();
  // Parent first: the local values set below are measured against the bone.
  t.SetParent(found, false);
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
}

void DetachFromParent::OnFirstFrame() { Invoke("Detach", delay); }

void DetachFromParent::Detach() { transform().SetParent(nullptr, true); }

ENGINE_REFLECT(PlaceInBone) {
  Field("animator", &PlaceInBone::animator);
  Field("bone", &PlaceInBone::bone);
  Field("head", &PlaceInBone::head);
}
ENGINE_REFLECT(DetachFromParent) {
  Field("delay", &DetachFromParent::delay);
  Method("Detach", &DetachFromParent::Detach);
}

}  // namespace vantor
