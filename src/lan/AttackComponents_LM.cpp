/*
 * Gives attack objects their behaviour over time and on contact. Most of the host's decisions
 * follow one path: from the object to its AtkDescription, on to the attacks controller, which
 * knows the role, and from there to the destroyer that ends the attack and tells the guest. An
 * attack whose description has no controller yet therefore counts as not on the host. Movement and
 * DestroyAtkSimple skip that path and run on each phone from layers and local state.
 */
#include "lan/AttackComponents_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/Sides.h"
#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "lan/AtkDescription.h"
#include "lan/AttacksController_LM.h"
#include "lan/DestroyAtkController.h"
#include "lan/LanBattle.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

namespace {

constexpr const char* kAttackTag = "Attack";
constexpr const char* kFighterTag = "Player";

AttacksController_LM* AttacksOf(const engine::Object& attack) {
  const AtkDescription* description = attack.GetComponent<AtkDescription>();
  return description ? description->attacksController.get() : nullptr;
}

bool OnHost(const engine::Object& attack) {
  const AttacksController_LM* attacks = AttacksOf(attack);
  return attacks && attacks->isHost();
}

// Compares by layer name, so the result follows the engine's layer table and not a fixed number.
bool OnLayer(const engine::Object& object, const char* name) {
  return engine::Layers::LayerToName(object.layer) == name;
}

}  // namespace

DestroyAtkController* AttackDestroyer(const engine::Object& attack) {
  AttacksController_LM* attacks = AttacksOf(attack);
  return attacks ? attacks->destroyAtkController.get() : nullptr;
}

// Invoke finds the method by its text name, which must match the one registered with
// ENGINE_REFLECT below.
void DestroyByTime_LM::OnFirstFrame() { Invoke("TimeUp", time); }

void DestroyByTime_LM::TimeUp() {
  // The timer runs on both phones; the guest's stops here and its copy waits for the host's
  // message.
  if (!OnHost(object())) return;
  if (DestroyAtkController* destroyer = AttackDestroyer(object())) destroyer->DestroyAndSendDestroyMsg(object(), true);
}

// The controller is copied from the description once, so it must be set there before this first
// frame; until the references are filled, contacts are ignored.
void DestroyOnCollision_LM::OnFirstFrame() {
  atkDescription = GetComponent<AtkDescription>();
  if (atkDescription) attacksController = atkDescription->attacksController;
}

void DestroyOnCollision_LM::OnContactEnter(engine::Volume& other) {
  if (!attacksController || !attacksController->isHost() || !atkDescription) return;
  engine::Object& touched = other.object();
  if (touched.CompareTag(kAttackTag)) {
    // Damage adds up over contacts: with hp 3, a first attack of damage 2 leaves 1, and a second
    // brings it to -1 and ends this one. Layers aren't compared here.
    if (const AtkDescription* opposing = touched.GetComponent<AtkDescription>()) atkDescription->hp -= opposing->damage;
    if (atkDescription->hp <= 0) End();
  } else if (touched.CompareTag(kFighterTag)) {
    // Touching a fighter ends the attack whatever hp it has left.
    End();
  }
}

void DestroyOnCollision_LM::End() {
  // With a delay nothing is sent yet, so the attack stays in play on both phones until the wait is
  // over.
  if (destroyDelay > 0.f)
    StartRoutine(EndAfterDelay());
  else if (DestroyAtkController* destroyer =
               attacksController ? attacksController->destroyAtkController.get() : nullptr)
    destroyer->DestroyAndSendDestroyMsg(object(), false);
}

engine::Routine DestroyOnCollision_LM::EndAfterDelay() {
  co_await engine::WaitSeconds(destroyDelay);
  // The controller is looked up again because it may have gone during the wait.
  if (DestroyAtkController* destroyer = attacksController ? attacksController->destroyAtkController.get() : nullptr)
    destroyer->DestroyAndSendDestroyMsg(object(), false);
}

void DestroyAtkSimple::OnContactEnter(engine::Volume& other) {
  engine::Object& touched = other.object();
  engine::Log::Info("DestroyAtkSimple collided with: " + touched.name + " " + touched.tag);
  if (touched.CompareTag(kAttackTag)) {
    engine::Log::Info("Collided with an attack!");
    const bool opponents = touched.layer != object().layer;
    engine::Log::Info(std::string("Opponent atk ") + (opponents ? "True" : "False"));
    const AtkDescription* opposing = touched.GetComponent<AtkDescription>();
    const AtkDescription* own = GetComponent<AtkDescription>();
    // Strictly greater, and hp isn't reduced: with hp 2, damage 2 leaves the attack alive and
    // damage 3 explodes it, however many weaker hits came before.
    if (opponents && opposing && own && opposing->damage > own->hp) {
      engine::Log::Info("Attack is stronger than hp, destroying!");
      return Explode();
    }
  }
  // Fighters are told apart by layer, not by tag. An attack on this phone's own attack layer
  // reacts to the opposing fighter, an attack on any other layer to this phone's own.
  if ((touched.layer == kGuestLayer && object().layer == kHostAttackLayer) ||
      (touched.layer == kHostLayer && object().layer != kHostAttackLayer))
    Explode();
}

void DestroyAtkSimple::Explode() {
  // Several contacts of one frame end it once.
  if (exploded_) return;
  exploded_ = true;
  engine::Log::Info("Destroy atk simple");
  // The explosion is a separate object with no rotation of its own, so it outlasts the attack;
  // without a template the attack just disappears.
  if (explosion) engine::Instantiate(explosion, transform().position(), engine::Quaternion::identity());
  runtime().Destroy(&object());
}

void DisableColliderOnCollition_LM::OnContactEnter(engine::Volume&) {
  // The tags tested are those of this object, not of what it touched, so the kind of the other
  // object makes no difference.
  if (!object().CompareTag(kAttackTag) && !object().CompareTag(kFighterTag)) return;
  if (engine::BoxVolume* box = GetComponent<engine::BoxVolume>()) box->SetEnabled(false);
}

void FollowOwner_LM::OnFrame() {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!registry) return;
  // Any layer other than the own attack layer counts as the opponent's. Just the position follows;
  // the attack keeps its own rotation.
  engine::Object* owner = object().layer == kHostAttackLayer ? registry->MainCharacter.get() : registry->Opponent.get();
  if (owner) transform().SetPosition(owner->transform().position());
}

void CreateAtkByTime::OnFirstFrame() { Invoke("CreateAttack", timeToCreate); }

void CreateAtkByTime::CreateAttack() {
  AttacksController_LM* attacks = AttacksOf(object());
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!attacks || !attacks->isHost() || !registry) return;
  // The owner is worked out from this attack's layer, since the new attack needs the fighter's
  // layer and playerID, while its place and rotation come from this attack.
  engine::Object* owner = OnLayer(object(), "PlayerAtk") ? registry->MainCharacter.get() : registry->Opponent.get();
  PlayerController_LM* record = LanFighter(owner);
  if (!owner || !record) return;
  attacks->CreateAndSendAttack(attackPrefab, owner->layer, record->playerID, transform().position(),
                               transform().rotation());
}

void Rotate_LM::OnFrame() {
  const float dt = engine::Time::deltaTime();
  elapsed_ += dt;
  if (elapsed_ < delay) return;
  // The speed grows before it is used, and not during the delay. With force 10, increacedFactor 20
  // and frames of 0.5 s, the first turn is 20 * 0.5 = 10 degrees and the next 30 * 0.5 = 15.
  force += increacedFactor * dt;
  // Multiplying on the right turns about the object's own up axis, even when it is tilted.
  transform().SetRotation(transform().rotation() * engine::Quaternion::AngleAxis(force * dt, engine::Vector3::up()));
}

void SumonInOpponent_LM::Sumon() {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!registry) return;
  const char* target = OnLayer(object(), "PlayerAtk") ? "Enemy" : "Player";
  for (const engine::Ref<engine::Object>& fighter : registry->players) {
    // Skips fighters that no longer exist and stops at the first one on the target layer. The move
    // happens once per call; with no match the attack stays where it is.
    if (!fighter || !OnLayer(*fighter, target)) continue;
    engine::Log::Info("Summoning in opponent " + std::to_string(fighter->layer));
    transform().SetPosition(fighter->transform().position());
    return;
  }
}

ENGINE_REFLECT(DestroyByTime_LM) {
  Field("time", &DestroyByTime_LM::time);
  Method("TimeUp", &DestroyByTime_LM::TimeUp);
}

ENGINE_REFLECT(DestroyOnCollision_LM) {
  Field("destroyDelay", &DestroyOnCollision_LM::destroyDelay);
  Field("attacksController", &DestroyOnCollision_LM::attacksController);
  Field("atkDescription", &DestroyOnCollision_LM::atkDescription);
}

ENGINE_REFLECT(DestroyAtkSimple) { Field("explosion", &DestroyAtkSimple::explosion); }

ENGINE_REFLECT(DisableColliderOnCollition_LM) {}

ENGINE_REFLECT(FollowOwner_LM) {}

ENGINE_REFLECT(CreateAtkByTime) {
  Field("atkDescription", &CreateAtkByTime::atkDescription);
  Field("attackPrefab", &CreateAtkByTime::attackPrefab);
  Field("timeToCreate", &CreateAtkByTime::timeToCreate);
  Method("CreateAttack", &CreateAtkByTime::CreateAttack);
}

ENGINE_REFLECT(Rotate_LM) {
  Field("delay", &Rotate_LM::delay);
  Field("force", &Rotate_LM::force);
  Field("increacedFactor", &Rotate_LM::increacedFactor);
}

ENGINE_REFLECT(SumonInOpponent_LM) { Method("Sumon", &SumonInOpponent_LM::Sumon); }

}  // namespace vantor
