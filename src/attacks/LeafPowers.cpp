/*
 * Drives the leaf fighter's whip and its grass special. Entering a lash state makes the hook call
 * the controller on the same object, which plays the animation and schedules the sound; damage, or
 * a network call, sends the whip back to rest. The special runs the wings as a timed routine while
 * healing and the meter reset start at once.
 */
#include "attacks/LeafPowers.h"

#include "attacks/ChangeSize.h"
#include "core/DamageOnCollision.h"
#include "core/GameController.h"
#include "core/StatsController.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// --- WhipController ---------------------------------------------------------------------------

void WhipController::OnFirstFrame() {
  // Without a damage meter on this object nothing is subscribed, and hits leave the whip's
  // animation alone.
  if (auto* meter = GetComponent<DamageOnCollision>())
    meter->onDamageRecived.AddListener(*this, [this] { IddleWhip(); });
}

void WhipController::LeftWhipAtk() {
  if (anim) anim->Play("LeftAtk", -1, 0.f);
  // The sound is scheduled even when `anim` is not set.
  Invoke("PlayWhipSound", leftWhipSoundDelay);
}

void WhipController::RightWhipAtk() {
  if (anim) anim->Play("RightAtk", -1, 0.f);
  Invoke("PlayWhipSound", rightWhipSoundDelay);
}

void WhipController::PlayWhipSound() {
  if (whipSound) whipSound->Play();
}

void WhipController::IddleWhip() {
  if (anim) anim->Play("Iddle", -1, 0.f);
}

// The name sent has to match the RemoteMethod entry registered at the end.
void WhipController::NetIddleWhip() { mp::Active().Send(*this, mp::Target::All, "IddleWhip"); }

void WhipController::ShowHandLeafFX() {
  if (!handFX) return;
  for (auto* particles : handFX->GetComponentsInChildren<engine::ParticleSystem>(true)) particles->Play(false);
}

void WhipBehavior::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  auto* whip = GetComponent<WhipController>();
  if (!whip) return;
  if (left)
    whip->LeftWhipAtk();
  else
    whip->RightWhipAtk();
}

// --- GrassSpecialController -------------------------------------------------------------------

engine::Routine GrassSpecialController::Wings() {
  // The second delay counts from the opening: `growDelay` 0.5 and `shirnkDelay` 2 open the wings
  // at 0.5 s and close them at 2.5 s.
  co_await engine::WaitSeconds(growDelay);
  auto* change = wings ? wings->GetComponent<ChangeSize>() : nullptr;
  if (change) change->ChangeSizeTo(engine::Vector3::one());
  co_await engine::WaitSeconds(shirnkDelay);
  // Looked up again because the wings may have been destroyed during the wait, which would leave
  // the earlier pointer dangling.
  change = wings ? wings->GetComponent<ChangeSize>() : nullptr;
  if (change) change->ChangeSizeTo(engine::Vector3::zero());
}

void GrassSpecialController::StartSpecialAtk() {
  StartRoutine(Wings());
  GameController* battle = GameController::i.get();
  // The side counts as the opponent's unless the main fighter is present and on this layer, so a
  // missing battle controller also gives true.
  const bool opponent = !(battle && battle->MainCharacter && battle->MainCharacter->layer == object().layer);
  // The routine comes from the HUD but is started on this component, so it is stopped along with
  // this object's other routines.
  if (StatsController* hud = StatsController::i.get()) StartRoutine(hud->GrassHealing(opponent));
  if (auto* meter = GetComponent<DamageOnCollision>()) meter->RestoreDamage();
}

ENGINE_REFLECT(WhipController) {
  Field("anim", &WhipController::anim);
  Field("handFX", &WhipController::handFX);
  Field("whipSound", &WhipController::whipSound);
  Field("leftWhipSoundDelay", &WhipController::leftWhipSoundDelay);
  Field("rightWhipSoundDelay", &WhipController::rightWhipSoundDelay);
  Method("LeftWhipAtk", &WhipController::LeftWhipAtk);
  Method("RightWhipAtk", &WhipController::RightWhipAtk);
  Method("PlayWhipSound", &WhipController::PlayWhipSound);
  Method("IddleWhip", &WhipController::IddleWhip);
  RemoteMethod("IddleWhip", &WhipController::IddleWhip);
  Method("NetIddleWhip", &WhipController::NetIddleWhip);
  Method("ShowHandLeafFX", &WhipController::ShowHandLeafFX);
}
ENGINE_REFLECT(WhipBehavior) {
  Base<engine::StateHook>();
  Field("left", &WhipBehavior::left);
}
ENGINE_REFLECT(WhipOff) { Base<engine::StateHook>(); }
ENGINE_REFLECT(GrassSpecialController) {
  Field("wings", &GrassSpecialController::wings);
  Field("growDelay", &GrassSpecialController::growDelay);
  Field("shirnkDelay", &GrassSpecialController::shirnkDelay);
  Method("StartSpecialAtk", &GrassSpecialController::StartSpecialAtk);
}

}  // namespace vantor
