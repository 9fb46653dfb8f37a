/*
 * Drives the shadow hand's shield, its effects and the grab that holds an enemy. The shield calls
 * keep their state in the animator flag "On" and resize the floor effect through TweenScale.
 * StopEnemy creates the grab under the enemy, after which the grab runs on its own: it fades on a
 * timer or on request, or explodes and is removed. Missing effects, sounds and templates are
 * skipped one by one, so a partly equipped fighter still plays the rest.
 */
#include "attacks/ShadowHand.h"

#include "core/GameController.h"
#include "core/LerpManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {

// Tweens the scale with the tween service, or sets the target at once without one.
void TweenScale(engine::Object* obj, engine::Vector3 from, engine::Vector3 to, float seconds) {
  if (!obj) return;
  if (LerpManager* tweens = LerpManager::i.get()) {
    tweens->LerpScale(obj, from, to, seconds, LerpEasing::EasyInOut, 0.f);
    return;
  }
  // Without the service, `from` and `seconds` are ignored and the end size appears immediately.
  obj->transform().SetLocalScale(to);
}

}  // namespace

// --- ShadowHandController ---------------------------------------------------------------------

void ShadowHandController::OnFirstFrame() { anim = GetComponent<engine::StateMachine>(); }

void ShadowHandController::TweenFloor(float from, float to) {
  TweenScale(ShadowHandFloorFX.get(), engine::Vector3::one() * from, engine::Vector3::one() * to, kFloorSeconds);
}

void ShadowHandController::ShieldOn() {
  if (shadowHandAnimator) shadowHandAnimator->SetBool("On", true);
  // Starts from 0 each time, so raising an already raised shield grows the floor anew. It also
  // runs when there is no hand animator.
  TweenFloor(0.f, kFloorSize);
}

void ShadowHandController::ShieldOff() {
  // StopBlocking and ForceShieldOff can both ask for a lowering. Without this test the second
  // request would bring the floor back to full size and shrink it again.
  if (!shadowHandAnimator || !shadowHandAnimator->GetBool("On")) return;
  shadowHandAnimator->SetBool("On", false);
  TweenFloor(kFloorSize, 0.f);
}

void ShadowHandController::StopEnemy() {
  // The enemy of this fighter's side, so that a shadow fighter on the computer's side holds the
  // player's fighter rather than itself.
  GameController* battle = GameController::i.get();
  engine::Object* enemy = battle ? battle->GetEnemyByOwnerLayer(object().layer) : nullptr;
  if (!enemy) return;
  if (auto* machine = enemy->GetComponent<engine::StateMachine>()) machine->Play("PrisonFree", 0, 0.f);
  // Parenting the grab to the enemy is what lets ForceShieldOff find it among that fighter's
  // children. It is created even if the enemy has no state machine.
  if (grab) engine::Instantiate(grab, &enemy->transform());
}

void ShadowHandController::ShadowBlockHit() {
  // Playing from time 0 makes each further blocked hit restart the reaction.
  if (shadowHandAnimator) shadowHandAnimator->Play("ShadowBlockHit", -1, 0.f);
}

void ShadowHandController::ShowHandFX() {
  if (handFX) handFX->Play();
  if (HandFXSound) HandFXSound->Play();
}

void ShadowHandController::ShadowFloorFX() {
  if (floorDodgeFX) floorDodgeFX->Play();
  if (floorFXSound) floorFXSound->Play();
}

// --- ShadowHandGrabController -----------------------------------------------------------------

void ShadowHandGrabController::OnFirstFrame() {
  anim = GetComponent<engine::StateMachine>();
  // A forced fade does not cancel this timer, so ForceDisapear can run a second time.
  Invoke("ForceDisapear", disapearTime);
}

void ShadowHandGrabController::ForceDisapear() {
  if (anim) anim->SetTrigger("Off");
  // Shrinks from the current scale, so a repeated call continues from the size reached and does
  // not pop back to full size. The grab object itself stays.
  for (engine::Object* part : {magicCircle.get(), darkFire.get()})
    if (part) TweenScale(part, part->transform().localScale(), engine::Vector3::zero(), kFadeSeconds);
}

void ShadowHandGrabController::Explote() {
  // The damage meter may ask twice in one hit (its acceptance test, then the trap's reaction).
  if (exploded_) return;
  exploded_ = true;
  // Created at the grab's place but not as its child, so the explosion outlives the removal below.
  if (explotion) engine::Instantiate(explotion, transform().position(), transform().rotation());
  runtime().Destroy(&object());
}

ENGINE_REFLECT(ShadowHandController) {
  Field("shadowHandAnimator", &ShadowHandController::shadowHandAnimator);
  Field("anim", &ShadowHandController::anim);
  Field("handFX", &ShadowHandController::handFX);
  Field("HandFXSound", &ShadowHandController::HandFXSound);
  Field("floorDodgeFX", &ShadowHandController::floorDodgeFX);
  Field("floorFXSound", &ShadowHandController::floorFXSound);
  Field("ShadowHandFloorFX", &ShadowHandController::ShadowHandFloorFX);
  Field("grab", &ShadowHandController::grab);
  Method("ShieldOn", &ShadowHandController::ShieldOn);
  Method("ShieldOff", &ShadowHandController::ShieldOff);
  Method("StopEnemy", &ShadowHandController::StopEnemy);
  Method("ShadowBlockHit", &ShadowHandController::ShadowBlockHit);
  Method("ShowHandFX", &ShadowHandController::ShowHandFX);
  Method("ShadowFloorFX", &ShadowHandController::ShadowFloorFX);
}
ENGINE_REFLECT(ShadowHandGrabController) {
  Field("anim", &ShadowHandGrabController::anim);
  Field("disapearTime", &ShadowHandGrabController::disapearTime);
  Field("magicCircle", &ShadowHandGrabController::magicCircle);
  Field("darkFire", &ShadowHandGrabController::darkFire);
  Field("explotion", &ShadowHandGrabController::explotion);
  // Must keep the exact name OnFirstFrame passes to Invoke.
  Method("ForceDisapear", &ShadowHandGrabController::ForceDisapear);
  Method("Explote", &ShadowHandGrabController::Explote);
}

}  // namespace vantor
