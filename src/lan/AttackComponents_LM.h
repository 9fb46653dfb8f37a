#pragma once
// The behaviours LAN attack templates combine (each a component of the attack object):
//   DestroyByTime_LM               the host ends the attack `time` seconds after its first frame,
//                                  indestructible or not (the guest's copy goes with it)
//   DestroyOnCollision_LM          the host ends the attack `destroyDelay` after touching a fighter
//                                  ("Player") or once opposing attacks ("Attack") have taken its hp
//   DestroyAtkSimple               each phone by itself: explodes on a stronger opposing attack or
//                                  on the other side's fighter, sending nothing
//   DisableColliderOnCollition_LM  the first contact switches off the attack's box volume
//   FollowOwner_LM                 stays on its owner (layer 11: this phone's own fighter)
//   CreateAtkByTime                the host creates a second attack for the owner, a new id
//   Rotate_LM                      spins about its own vertical axis, faster and faster
//   SumonInOpponent_LM             Sumon() puts it on the opposing fighter
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class AtkDescription;
class AttacksController_LM;
class DestroyAtkController;

// The destroyer reached through the attack's own description (null without one).
DestroyAtkController* AttackDestroyer(const engine::Object& attack);

class DestroyByTime_LM : public engine::Component {
 public:
  float time = 10.f;
  void OnFirstFrame() override;
  void TimeUp();
};

class DestroyOnCollision_LM : public engine::Component {
 public:
  float destroyDelay = 0.f;
  engine::Ref<AttacksController_LM> attacksController;
  engine::Ref<AtkDescription> atkDescription;

  void OnFirstFrame() override;
  void OnContactEnter(engine::Volume& other) override;

 private:
  engine::Routine EndAfterDelay();
  void End();
};

class DestroyAtkSimple : public engine::Component {
 public:
  engine::TemplateRef explosion;
  void OnContactEnter(engine::Volume& other) override;

 private:
  void Explode();
  bool exploded_ = false;
};

class DisableColliderOnCollition_LM : public engine::Component {
 public:
  void OnContactEnter(engine::Volume& other) override;
};

class FollowOwner_LM : public engine::Component {
 public:
  void OnFrame() override;
};

class CreateAtkByTime : public engine::Component {
 public:
  engine::Ref<AtkDescription> atkDescription;
  engine::TemplateRef attackPrefab;
  float timeToCreate = 1.f;

  void OnFirstFrame() override;
  void CreateAttack();
};

class Rotate_LM : public engine::Component {
 public:
  float delay = 0.f;
  float force = 1.f;
  float increacedFactor = 1.f;

  void OnFrame() override;

 private:
  float elapsed_ = 0.f;
};

class SumonInOpponent_LM : public engine::Component {
 public:
  void Sumon();
};

}  // namespace vantor
