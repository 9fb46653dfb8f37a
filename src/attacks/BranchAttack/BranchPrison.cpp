/*
 * Ends a prison from battle events and halts a drill on a timer. The prison's handlers are bound
 * on its first frame, and those that end it meet in End, where ending_ lets one call through;
 * enemyTrapped, set by a catch, decides whether damage counts.
 */
#include "attacks/BranchAttack/BranchPrison.h"

#include "attacks/GameEvents.h"
#include "attacks/MoveForward.h"
#include "attacks/RotateSelf.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- BranchPrison -----------------------------------------------------------------------------

void BranchPrison::OnFirstFrame() {
  GameEvents* events = GameEvents::i.get();
  if (!events) return;
  events->OnPlayerDamaged.Add(*this, &BranchPrison::HitOnTrap);
  events->OnPlayerPrisonHit.Add(*this, &BranchPrison::DestroyPrison);
  events->OnPlayerPrisonTrap.Add(*this, &BranchPrison::PrisonTrap);
  // Set only after the three handlers are added, so OnDestroyed does not try to remove them when
  // no GameEvents existed on the first frame.
  subscribed_ = true;
}

void BranchPrison::OnDestroyed() {
  GameEvents* events = GameEvents::i.get();
  if (!subscribed_ || !events) return;
  events->OnPlayerDamaged.Remove(*this, &BranchPrison::HitOnTrap);
  events->OnPlayerPrisonHit.Remove(*this, &BranchPrison::DestroyPrison);
  events->OnPlayerPrisonTrap.Remove(*this, &BranchPrison::PrisonTrap);
  subscribed_ = false;
}

void BranchPrison::PrisonTrap(int /*layer*/) { enemyTrapped = true; }

void BranchPrison::DestroyPrison(int layer) {
  // A hit event carrying the prison's own layer is ignored; the catch and damage handlers do not
  // look at the layer.
  if (layer == object().layer) return;
  End();
}

void BranchPrison::HitOnTrap(int /*layer*/) {
  if (enemyTrapped) End();
}

void BranchPrison::End() {
  // One hit can raise the damage event twice; the prison ends once.
  if (ending_) return;
  ending_ = true;
  if (explotion) engine::Instantiate(explotion, transform().position(), transform().rotation());
  // The object lives on during the delay with its handlers still bound, so later events can reach
  // End and stop at the flag.
  runtime().Destroy(&object(), kEndDelay);
}

// --- BranchDrill ------------------------------------------------------------------------------

void BranchDrill::OnFirstFrame() { Invoke("Stop", stopTime); }

void BranchDrill::Stop() {
  // Only the two movers are switched off; the branch itself stays. Either reference may be unset.
  if (rotateSelf) rotateSelf->SetEnabled(false);
  if (simpleMove) simpleMove->SetEnabled(false);
}

ENGINE_REFLECT(BranchPrison) {
  Field("enemyTrapped", &BranchPrison::enemyTrapped);
  Field("explotion", &BranchPrison::explotion);
  Method("PrisonTrap", &BranchPrison::PrisonTrap);
  Method("DestroyPrison", &BranchPrison::DestroyPrison);
  Method("HitOnTrap", &BranchPrison::HitOnTrap);
}

ENGINE_REFLECT(BranchDrill) {
  Field("rotateSelf", &BranchDrill::rotateSelf);
  Field("simpleMove", &BranchDrill::simpleMove);
  Field("stopTime", &BranchDrill::stopTime);
  Method("Stop", &BranchDrill::Stop);
}

}  // namespace vantor
