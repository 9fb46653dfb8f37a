#pragma once
// The leaf fighter's branch prison: an attack whose two branches grow toward the opponent, close
// around a fighter and are crushed by their owner.
//
// branchPrisonController (on the prison attack) links the attack to its owner (the owner's
// BranchPrisonCharController remembers its latest prison) and ends it: at `destroyByTime` (with
// an explosion when it has touched a fighter), by any damage to the enemy that is not the
// catching hit once AddListernerOnEnemyDamage ran, or by the owner's crushing attack. TrapEnemy
// marks the catch and makes the owner play "PrisonExplosion" (unless the owner is weak).
// A prison made from a template on no side's layer takes the layer of the fighter it was created
// at, so that its owner and enemy are known from its first frame.
//
// BranchPrisonAnim slows the attack's SimpleMove and RotateSelf along `curve` while closing the
// two branches toward the middle; RetrieveAttack pulls the attack back (each call reverses the
// stored speeds again, so a second pull-back drives it forward).
//
// BranchPrisonCharController (on the leaf fighter) answers the fighter's animation events: the
// crushing attack at the prison, the prison's crush motion, and "PrisonExplosion" when the
// prison holds a fighter.
#include "attacks/DamageSubscription.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"

namespace engine {
class AudioSource;
}

namespace vantor {

class PathController;
class RefHitCharacter;
class RotateSelf;
class SimpleMove;
class BranchPrisonAnim;

class branchPrisonController : public engine::Component {
 public:
  engine::Ref<RefHitCharacter> hitCharacter;
  engine::Ref<PathController> branch1;
  engine::Ref<PathController> branch2;
  engine::Ref<BranchPrisonAnim> branchAnim;
  engine::TemplateRef explotionTemplate;
  float destroyByTime = 0.f;
  bool enemyTrapped = false;
  engine::Ref<engine::AudioSource> crushSound;
  engine::Ref<engine::Object> owner;

  void TrapEnemy();
  void DestroyOnEnemyHit();
  void AddListernerOnEnemyDamage();
  void PlayHideAnimation();
  void PlayCrushAnimation();
  void DestroyInTime();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Explode();
  DamageSubscription enemyDamage_;
};

class BranchPrisonCharController : public engine::Component {
 public:
  engine::Ref<branchPrisonController> actualPrisonAtk;
  engine::TemplateRef crushAttack;

  void CrushAttack();
  void StartBranchCrushAnim();
  void PlayCharCrushAnim();
};

class BranchPrisonAnim : public engine::Component {
 public:
  engine::Ref<SimpleMove> move;
  engine::Ref<RotateSelf> rotate;
  engine::Ref<engine::Object> branch1;
  engine::Ref<engine::Object> branch2;
  float originalMoveSpeed = 0.f;
  float originalRotateSpeed = 0.f;
  float originalBranch1Pos = 0.f;
  float originalBranch2Pos = 0.f;
  float time = 0.f;
  float elapsedtime = 0.f;
  engine::Curve curve;
  engine::Curve inverseCurve;
  engine::Ref<RefHitCharacter> refCharacter;
  engine::Event<> onAttackExplote;

  engine::Routine RetrieveAttack();
  void PlayRetrieveAnim();

  void OnFirstFrame() override;

 private:
  engine::Routine Close();
  // The curve at the share of `time` gone (its end for a time of 0 or less).
  float Profile() const;
  void DriveSpeeds(float k);
  engine::RoutineHandle motion_;
};

}  // namespace vantor
