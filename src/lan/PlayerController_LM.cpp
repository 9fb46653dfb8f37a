/*
 * Turns contacts reported to one fighter into hits, falls and respawns on the host. An entering
 * attack is recorded in touching_ and passed to Hit, which raises onDamage; its listener clears
 * the fighter's effects and tells the guest to do the same. A death zone sets fallen_, makes the
 * fighter immune, schedules Reset by name and credits the opponent before the score is refreshed.
 * Reset clears fallen_ and puts the fighter back, unless the battle is finished. On the guest,
 * contact entries are ignored and OnMessage clears the effects when told.
 */
#include "lan/PlayerController_LM.h"

#include "core/BattleSceneSingleton.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "attacks/CameraShake.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "lan/AnimationController_LM.h"
#include "lan/AttacksController_LM.h"
#include "lan/DamageController.h"
#include "lan/LanBattle.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/ScoreController_LM.h"
#include "lan/ShieldManager.h"
#include "lan/TCPConnection.h"

namespace vantor {

namespace {
constexpr const char* kDeathZoneTag = "DeathZone";
constexpr const char* kFinalZoneTag = "FinalZone";
constexpr const char* kAttackTag = "Attack";
// A dropped attack sinks 0.1 on its first step, 0.11 on the second and 0.12 on the third, so after
// ten steps it is 1.45 lower.
constexpr float kDropStep = 0.1f;
constexpr float kDropGrowth = 0.01f;
constexpr float kDropWait = 0.02f;
}

bool PlayerController_LM::isHost() const { return localData && localData->isHost; }

// Air and a value outside the four elements both reach the last return, so callers get a string in
// either case.
const char* PlayerController_LM::ElementName() const {
  switch (playerElement) {
    case PlayerElement::Fire: return "Fire";
    case PlayerElement::Water: return "Water";
    case PlayerElement::Earth: return "Earth";
    case PlayerElement::Air: break;
  }
  return "Air";
}

int PlayerController_LM::ElementIndex() const {
  switch (playerElement) {
    case PlayerElement::Fire: return 3;
    case PlayerElement::Water: return 1;
    case PlayerElement::Earth: return 2;
    case PlayerElement::Air: break;
  }
  return 0;
}

void PlayerController_LM::OnFirstFrame() {
  specialIndex = 1;
  if (TCPConnection* link = tcpConnection.get())
    link->onMessageReceived.AddListener(*this, [this](const Bytes& payload) { OnMessage(payload); });
  // Hit raises onDamage on the host, so one hit clears the effects here first and on the guest
  // through the message.
  onDamage.AddListener(*this, [this] {
    CleanFXList();
    SendCleanFX();
  });
}

void PlayerController_LM::OnMessage(const Bytes& payload) {
  if (!isHost() && TCPConnection::ParseShortMessage(payload, NetFastEvent::CleanPlayerFXs)) CleanFXList();
}

void PlayerController_LM::OnContactEnter(engine::Volume& other) {
  if (!isHost()) return;
  if (other.object().CompareTag(kAttackTag)) {
    // Entries whose object is gone can no longer be matched by OnContactExit, so they are removed
    // before the search.
    std::erase_if(touching_, [](const auto& entry) { return !entry.first; });
    for (auto& [attack, volumes] : touching_)
      if (attack.get() == &other.object()) {
        ++volumes;
        return;
      }
    // An attack that meets two of the fighter's volumes is stored with count 1 and hits, then goes
    // to 2 without a second hit. It is recorded before Hit checks inmune, so an attack met during
    // immunity does not hit later just by staying in contact.
    touching_.emplace_back(engine::Ref<engine::Object>(&other.object()), 1);
    Hit(other.object());
    return;
  }
  if (other.object().CompareTag(kFinalZoneTag)) {
    // A fighter that is not put back (the battle is decided) rests at the stage's catch-all
    // volume instead of falling for ever.
    if (engine::Body* body = GetComponent<engine::Body>()) {
      body->velocity = engine::Vector3::zero();
      body->useGravity = false;
    }
    return;
  }
  if (!other.object().CompareTag(kDeathZoneTag)) return;
  // Each of the fighter's volumes reports its own entry: one fall, one point, until the respawn.
  if (fallen_) return;
  // Stays set until Reset. Once the battle is finished Reset returns early, so further death zone
  // entries give no points.
  fallen_ = true;
  if (AnimationController_LM* animations = LanComponent<AnimationController_LM>())
    animations->PlayAndSendAnimation(NetAnimation::Fall, &object(), 0.1f);
  Falling();
  Invoke("Reset", kRespawnDelay);
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (PlayerController_LM* other_fighter = LanFighter(registry ? registry->GetOpponent(playerID) : nullptr))
    ++other_fighter->score;
  // Must follow the increment above, because UpdateScore reads the totals from the fighters.
  if (ScoreController_LM* scores = scoreController.get()) scores->UpdateScore();
}

void PlayerController_LM::OnContactExit(engine::Volume& other) {
  for (auto it = touching_.begin(); it != touching_.end(); ++it)
    if (it->first.get() == &other.object()) {
      // The attack is forgotten only when its last volume contact ends; after that a new entry
      // hits again. Erasing invalidates the iterator, so the loop returns at once.
      if (--it->second <= 0) touching_.erase(it);
      return;
    }
}

void PlayerController_LM::Hit(engine::Object& attack) {
  if (inmune) return;
  if (CameraShake* shake = CameraShake::i.get()) shake->Shake(CameraShake::kHitShake);
  if (DamageController* damage = damageController.get()) damage->PlayAndSendHitAnimation(object(), attack);
  onDamage.Invoke();
  DropAllAttacks();
}

void PlayerController_LM::DropAllAttacks() {
  AttacksController_LM* attacks = attacksController.get();
  if (!attacks) return;
  const std::string own = engine::Layers::LayerToName(object().layer);
  for (const engine::Ref<engine::Object>& attack : attacks->attackList) {
    if (!attack) continue;
    const std::string layer = engine::Layers::LayerToName(attack->layer);
    // Only attacks on the layer paired with this fighter's own layer sink: PlayerAtk for Player,
    // EnemyAtk for Enemy.
    if ((layer == "PlayerAtk" && own == "Player") || (layer == "EnemyAtk" && own == "Enemy")) StartRoutine(DropAllAttacksCo(attack));
  }
  attacks->attackList.clear();
}

// Takes the Ref by value, so the routine keeps its own copy after attackList is cleared. It only
// moves the attack and ends once the attack is gone or about to be destroyed.
engine::Routine PlayerController_LM::DropAllAttacksCo(engine::Ref<engine::Object> attack) {
  float step = kDropStep;
  while (attack && !attack->destroyPending()) {
    engine::Transform& t = attack->transform();
    t.SetPosition(t.position() - engine::Vector3::up() * step);
    step += kDropGrowth;
    co_await engine::WaitSeconds(kDropWait);
  }
}

// Immunity starts at the fall, not at the respawn: with 2 s of it and a respawn after 0.5 s, about
// 1.5 s remain once the fighter is back.
void PlayerController_LM::Falling() {
  inmune = true;
  Invoke("RestoreInmune", kImmuneAfterFall);
}

void PlayerController_LM::MakeItUnfrozable() {
  unfrozable = true;
  Invoke("RestoreFrozenState", kUnfrozableSeconds);
}

void PlayerController_LM::CleanFXList() {
  for (engine::Ref<engine::Object>& fx : playerFXList)
    if (fx) runtime().Destroy(fx.get());
  playerFXList.clear();
}

void PlayerController_LM::SendCleanFX() {
  if (TCPConnection* link = tcpConnection.get(); link && isHost()) link->SendShortMessage(NetFastEvent::CleanPlayerFXs);
}

void PlayerController_LM::Reset() {
  // Leaves a fighter that fell on the deciding point where it is, with fallen_ still set.
  if (scoreController && scoreController->battleFinish) return;
  fallen_ = false;
  if (engine::Body* body = GetComponent<engine::Body>()) {
    // Undoes the final zone, which switches gravity off; without this the respawned fighter would
    // hang in the air.
    body->useGravity = true;
    body->velocity = engine::Vector3::zero();
  }
  if (DamageController* damage = damageController.get()) damage->ResetHP(*this);
  transform().SetPosition(controlledBy == PlayerType::Host ? engine::Vector3(5, 5, 5) : engine::Vector3(-5, 5, -5));
  if (AnimationController_LM* animations = LanComponent<AnimationController_LM>())
    animations->PlayAndSendAnimation(NetAnimation::Land, &object(), 0.1f);
  if (ShieldManager* shield = GetComponent<ShieldManager>(); shield && shield->isOn) shield->FinishShield();
}

ENGINE_REFLECT(PlayerController_LM) {
  Field("hp", &PlayerController_LM::hp);
  Field("maxHp", &PlayerController_LM::maxHp);
  Field("landFXList", &PlayerController_LM::landFXList);
  // RestoreInmune, RestoreFrozenState and Reset are the names passed to Invoke above, so a rename
  // has to change both places.
  Method("RestoreInmune", &PlayerController_LM::RestoreInmune);
  Method("RestoreFrozenState", &PlayerController_LM::RestoreFrozenState);
  Method("ChangeMoveSet", &PlayerController_LM::ChangeMoveSet);
  Method("ChangeSpecial", &PlayerController_LM::ChangeSpecial);
  Method("Reset", &PlayerController_LM::Reset);
}

}  // namespace vantor
