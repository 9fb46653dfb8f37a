/*
 * Runs a prison attack from creation to its end, together with the fighter that owns it. The
 * prison settles its layer in OnCreated, because its first frame looks up the owner by that layer
 * and registers itself there as actualPrisonAtk. From then on calls go both ways: a catch makes
 * the owner play its crush animation, while the owner's methods start the prison's crush motion or
 * create the crushing attack at its position. BranchPrisonAnim moves the attack with a routine,
 * Close at first, which PlayRetrieveAnim swaps for RetrieveAttack; both count in the same
 * elapsedtime.
 */
#include "attacks/BranchAttack/branchPrisonController.h"

#include <limits>

#include "attacks/BranchAttack/PathController.h"
#include "attacks/DestroyWhenCreated.h"
#include "attacks/GameEvents.h"
#include "attacks/MoveForward.h"
#include "attacks/RefHitCharacter.h"
#include "attacks/RotateSelf.h"
#include "core/GameController.h"
#include "core/Sides.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/CurveCodec.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
constexpr const char* kPrisonFree = "PrisonFree";

bool IsSideLayer(int layer) { return layer == kHostLayer || layer == kGuestLayer; }

// A missing fighter or state machine counts as the flag being off.
bool AnimFlag(const engine::Object* fighter, const char* flag) {
  const auto* anim = fighter ? fighter->GetComponent<engine::StateMachine>() : nullptr;
  return anim && anim->GetBool(flag);
}
}  // namespace

// --- branchPrisonController -------------------------------------------------------------------

void branchPrisonController::OnCreated() {
  if (IsSideLayer(object().layer) || !GameController::i) return;
  // Made on no side's layer (the branch spawner keeps the template's): the fighter it was created
  // at is its owner.
  const engine::Vector3 at = transform().position();
  engine::Object* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (engine::Object* fighter : {GameController::i->MainCharacter.get(), GameController::i->OpponentCharacter.get()}) {
    if (!fighter) continue;
    const float d = engine::Vector3::Distance(fighter->transform().position(), at);
    // Only a strictly smaller distance replaces the choice, so at equal distances MainCharacter,
    // tried first, is kept.
    if (d < best) best = d, nearest = fighter;
  }
  if (nearest) object().layer = nearest->layer;
}

void branchPrisonController::OnFirstFrame() {
  Invoke("DestroyInTime", destroyByTime);
  owner = GameController::i ? GameController::i->GetAttackOwner(object().layer) : nullptr;
  if (owner)
    if (auto* side = owner->GetComponent<BranchPrisonCharController>()) side->actualPrisonAtk = this;
}

void branchPrisonController::TrapEnemy() {
  // Set before the owner is asked to animate, because PlayCharCrushAnim returns while this is
  // false. It is set for a missing or weak owner too, and PlayHideAnimation then does nothing.
  enemyTrapped = true;
  if (!owner || AnimFlag(owner.get(), "Weak")) return;
  if (auto* side = owner->GetComponent<BranchPrisonCharController>()) side->PlayCharCrushAnim();
}

void branchPrisonController::AddListernerOnEnemyDamage() {
  // A repeated call keeps the running subscription instead of starting another.
  if (enemyDamage_.active() || !GameController::i) return;
  engine::Object* enemy = GameController::i->GetEnemyByOwnerLayer(object().layer);
  // The callback tests its reference before use, so damage reported after the prison is gone does
  // nothing.
  enemyDamage_.Listen(enemy, [self = engine::Ref<branchPrisonController>(this)] {
    if (self) self->DestroyOnEnemyHit();
  });
}

// Without an enemy, or without a state machine on it, the state test is skipped and the prison
// ends.
void branchPrisonController::DestroyOnEnemyHit() {
  engine::Object* enemy = GameController::i ? GameController::i->GetEnemyByOwnerLayer(object().layer) : nullptr;
  // The hit that is catching the enemy: it is played at once, so the current state counts as
  // well as the next.
  if (const auto* anim = enemy ? enemy->GetComponent<engine::StateMachine>() : nullptr)
    if (anim->GetNextStateInfo(0).IsName(kPrisonFree) || anim->GetCurrentStateInfo(0).IsName(kPrisonFree)) return;
  // The explosion takes its position and rotation from this object, so it is made before the
  // object is destroyed.
  Explode();
  runtime().Destroy(&object());
}

void branchPrisonController::PlayHideAnimation() {
  if (enemyTrapped) return;
  // The trails are frozen first, so that the backward movement started below is not recorded in
  // them.
  if (branch1) branch1->Stop();
  if (branch2) branch2->Stop();
  if (branchAnim) branchAnim->PlayRetrieveAnim();
}

// Unlike PlayHideAnimation, this also runs with a fighter caught, and it does not stop the two
// trails.
void branchPrisonController::PlayCrushAnimation() {
  if (branchAnim) branchAnim->PlayRetrieveAnim();
  if (crushSound) crushSound->Play();
}

void branchPrisonController::DestroyInTime() {
  // An explosion needs both the component and a fighter recorded in it; the prison is destroyed
  // either way.
  if (hitCharacter && hitCharacter->hitCharacter) Explode();
  runtime().Destroy(&object());
}

void branchPrisonController::Explode() {
  if (explotionTemplate) engine::Instantiate(explotionTemplate, transform().position(), transform().rotation());
}

// Ends the damage subscription together with the prison, whichever way the prison was destroyed.
void branchPrisonController::OnDestroyed() { enemyDamage_.Stop(); }

// --- BranchPrisonCharController ---------------------------------------------------------------

void BranchPrisonCharController::CrushAttack() {
  if (!crushAttack || !actualPrisonAtk) return;
  const engine::Transform& prison = actualPrisonAtk->transform();
  engine::Object* made = engine::Instantiate(crushAttack, prison.position(), prison.rotation());
  if (!made) return;
  // The layer is in place before AttackLayerSetUp announces the new object's id, so whoever
  // answers that call can already read the side from it.
  made->layer = object().layer;
  // The prison is not destroyed here but handed to the new attack as the target of its
  // DestroyWhenCreated, if it has one.
  if (auto* replace = made->GetComponent<DestroyWhenCreated>()) replace->target = &actualPrisonAtk->object();
  if (GameEvents::i) GameEvents::i->AttackLayerSetUp(made->instanceId());
}

void BranchPrisonCharController::StartBranchCrushAnim() {
  if (actualPrisonAtk) actualPrisonAtk->PlayCrushAnimation();
}

void BranchPrisonCharController::PlayCharCrushAnim() {
  // TrapEnemy has tested the weak flag already, but this method can also be called by name, so it
  // checks the catch itself.
  if (!actualPrisonAtk || !actualPrisonAtk->enemyTrapped) return;
  if (auto* anim = GetComponent<engine::StateMachine>()) anim->Play("PrisonExplosion");
}

// --- BranchPrisonAnim -------------------------------------------------------------------------

void BranchPrisonAnim::OnFirstFrame() {
  // The starting speeds and offsets are read before Close starts, since Close overwrites them on
  // the objects. A missing object gives 0, which is never applied because its writes are skipped
  // too.
  originalMoveSpeed = move ? move->speed : 0.f;
  originalRotateSpeed = rotate ? rotate->x : 0.f;
  originalBranch1Pos = branch1 ? branch1->transform().localPosition().x : 0.f;
  originalBranch2Pos = branch2 ? branch2->transform().localPosition().x : 0.f;
  motion_ = StartRoutine(Close());
}

// The test on time avoids a division by zero. With a time of 0.5 and 0.25 s gone the curve is read
// at 0.5; the last step of a routine may read it a little past 1.
float BranchPrisonAnim::Profile() const { return curve.Evaluate(time > 0.f ? elapsedtime / time : 1.f); }

// Scales the stored speeds, not the current ones, so the factors of successive frames do not
// multiply up: from a stored 8, a k of 0.5 gives 4 however often it is applied.
void BranchPrisonAnim::DriveSpeeds(float k) {
  if (move) move->speed = k * originalMoveSpeed;
  if (rotate) rotate->x = k * originalRotateSpeed;
}

engine::Routine BranchPrisonAnim::Close() {
  // Changes only the local x, so the other two coordinates keep whatever else has set them.
  auto place = [](engine::Ref<engine::Object>& branch, float x) {
    if (!branch) return;
    engine::Vector3 p = branch->transform().localPosition();
    p.x = x;
    branch->transform().SetLocalPosition(p);
  };
  // Time is added before the curve is read: with a time of 1 and frames of 0.4 s the steps fall at
  // 0.4, 0.8 and 1.2, so the last one reaches the curve's end. An x offset of 2 and a k of 0.25
  // put a branch at 0.5.
  while (elapsedtime < time) {
    elapsedtime += engine::Time::deltaTime();
    const float k = Profile();
    DriveSpeeds(k);
    place(branch1, k * originalBranch1Pos);
    place(branch2, k * originalBranch2Pos);
    co_await engine::NextFrame();
  }
}

void BranchPrisonAnim::PlayRetrieveAnim() {
  // The running routine is stopped first; two at once would both advance elapsedtime and overwrite
  // each other's speeds.
  StopRoutine(motion_);
  motion_ = StartRoutine(RetrieveAttack());
}

engine::Routine BranchPrisonAnim::RetrieveAttack() {
  // With the sign of the stored speeds turned, the same curve drives the attack backward: a stored
  // 8 becomes -8, and a k of 0.5 gives -4. The branches keep the x where Close left it.
  originalMoveSpeed = -originalMoveSpeed;
  originalRotateSpeed = -originalRotateSpeed;
  // A finished Close leaves elapsedtime at or past time, and without this reset the loop would not
  // run at all.
  elapsedtime = 0.f;
  while (elapsedtime < time) {
    elapsedtime += engine::Time::deltaTime();
    DriveSpeeds(Profile());
    co_await engine::NextFrame();
  }
}

ENGINE_REFLECT(branchPrisonController) {
  Field("hitCharacter", &branchPrisonController::hitCharacter);
  Field("branch1", &branchPrisonController::branch1);
  Field("branch2", &branchPrisonController::branch2);
  Field("branchAnim", &branchPrisonController::branchAnim);
  Field("explotionTemplate", &branchPrisonController::explotionTemplate);
  Field("destroyByTime", &branchPrisonController::destroyByTime);
  Field("enemyTrapped", &branchPrisonController::enemyTrapped);
  Field("crushSound", &branchPrisonController::crushSound);
  Field("owner", &branchPrisonController::owner);
  Method("TrapEnemy", &branchPrisonController::TrapEnemy);
  Method("DestroyOnEnemyHit", &branchPrisonController::DestroyOnEnemyHit);
  Method("AddListernerOnEnemyDamage", &branchPrisonController::AddListernerOnEnemyDamage);
  Method("PlayHideAnimation", &branchPrisonController::PlayHideAnimation);
  Method("PlayCrushAnimation", &branchPrisonController::PlayCrushAnimation);
  // OnFirstFrame schedules this method by the same string, so the two must be renamed together.
  Method("DestroyInTime", &branchPrisonController::DestroyInTime);
}

ENGINE_REFLECT(BranchPrisonCharController) {
  Field("actualPrisonAtk", &BranchPrisonCharController::actualPrisonAtk);
  Field("crushAttack", &BranchPrisonCharController::crushAttack);
  Method("CrushAttack", &BranchPrisonCharController::CrushAttack);
  Method("StartBranchCrushAnim", &BranchPrisonCharController::StartBranchCrushAnim);
  Method("PlayCharCrushAnim", &BranchPrisonCharController::PlayCharCrushAnim);
}

ENGINE_REFLECT(BranchPrisonAnim) {
  Field("move", &BranchPrisonAnim::move);
  Field("rotate", &BranchPrisonAnim::rotate);
  Field("branch1", &BranchPrisonAnim::branch1);
  Field("branch2", &BranchPrisonAnim::branch2);
  Field("time", &BranchPrisonAnim::time);
  Field("elapsedtime", &BranchPrisonAnim::elapsedtime);
  Field("curve", &BranchPrisonAnim::curve);
  Field("inverseCurve", &BranchPrisonAnim::inverseCurve);
  Field("refCharacter", &BranchPrisonAnim::refCharacter);
  Method("RetrieveAttack", &BranchPrisonAnim::RetrieveAttack);
  Method("PlayRetrieveAnim", &BranchPrisonAnim::PlayRetrieveAnim);
}

}  // namespace vantor
