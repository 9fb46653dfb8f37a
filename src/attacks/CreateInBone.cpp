/*
 * Puts template copies into the hand bones of `animator`. The public methods differ only in
 * template and bone and all end in CreateInHand, which keeps no handle to the copy, so every call
 * adds another one.
 */
#include "attacks/CreateInBone.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void CreateInBone::CreateInHand(const engine::TemplateRef& fx, const char* bone) {
  // An unset template or animator is skipped silently, while a missing bone is logged with the
  // object's name.
  if (!fx || !animator) return;
  engine::Transform* hand = animator->GetBoneTransform(bone);
  if (!hand) {
    engine::Log::Warning("CreateInBone on '" + object().name + "': no bone '" + bone + "'");
    return;
  }
  engine::Object* created = engine::Instantiate(fx);
  if (!created) return;
  engine::Transform& t = created->transform();
  t.SetParent(hand, false);
  // Written after parenting because these values are relative to the hand; they replace the pose
  // and scale the template brought along.
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
}

void CreateInBone::CreateFxInHands() {
  CreateInHand(creationTemplate, kLeftHand);
  CreateInHand(creationTemplate, kRightHand);
}

void CreateInBone::CreateFxInLeftHand(engine::TemplateRef fx) { CreateInHand(fx, kLeftHand); }

void CreateInBone::CreateFxInRightHand(engine::TemplateRef fx) { CreateInHand(fx, kRightHand); }

ENGINE_REFLECT(CreateInBone) {
  Field("animator", &CreateInBone::animator);
  Field("creationTemplate", &CreateInBone::creationTemplate);
  Method("CreateFxInHands", &CreateInBone::CreateFxInHands);
  Method("CreateFxInLeftHand", &CreateInBone::CreateFxInLeftHand);
  Method("CreateFxInRightHand", &CreateInBone::CreateFxInRightHand);
}

}  // namespace vantor
