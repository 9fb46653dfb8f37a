/*
 * Counts the object's lifetime and, if it is destroyed by `limitTime`, fades its owner's animation
 * to a set state. Lasting longer leaves the animation alone.
 */
#include "attacks/ResetOwnerAnim.h"

#include "attacks/AttacksManager.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ResetOwnerAnim::OnFrame() { currentTime += engine::Time::deltaTime(); }

void ResetOwnerAnim::OnDestroyed() {
  if (currentTime > limitTime) return;
  engine::Object* owner = AttacksManager::OwnerFighter(object().layer);
  // An owner that is absent or itself being destroyed gets no fade.
  if (!owner || owner->destroyPending()) return;
  if (auto* anim = owner->GetComponent<engine::StateMachine>()) anim->CrossFade(kState, kFade);
}

ENGINE_REFLECT(ResetOwnerAnim) {
  Field("limitTime", &ResetOwnerAnim::limitTime);
  Field("currentTime", &ResetOwnerAnim::currentTime);
}

}  // namespace vantor
