#include "core/Respawn.h"

#include <string_view>
#include <vector>

#include "core/BattleSceneSingleton.h"
#include "core/CharactersManager.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/LookAt.h"
#include "core/ModeWidgets.h"
#include "core/ScoreController.h"
#include "core/SurvivalController.h"
#include "cpu/AI.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

// The roster name of a fighter created from its template ("Amon(Clone)" -> "Amon").
std::string RosterName(const std::string& objectName) {
  if (objectName.size() > kCloneSuffix.size() && objectName.ends_with(kCloneSuffix))
    return objectName.substr(0, objectName.size() - kCloneSuffix.size());
  return objectName;
}

// "?" becomes a fighter other than `avoid`; the roster service, when there is one, is first told
// `avoid` as its last pick so that it does not draw it.
std::string ResolveRandom(const std::string& entry, const std::string& avoid) {
  if (CharactersManager::i) CharactersManager::i->lastCharacter = avoid;
  return CharactersManager::ResolveRandom(entry, avoid);
}

void PutBack(engine::Component& self, const engine::Vector3& position) {
  self.transform().SetPosition(position);
  // The fall's speed is not carried back into the arena.
  if (auto* body = self.GetComponent<engine::Body>()) body->velocity = engine::Vector3::zero();
  if (auto* rules = self.GetComponent<ScoreController>()) rules->ClearFall();
}

}  // namespace

void Respawn::respawn() {
  engine::Object& fighter = object();
  if (fighter.CompareTag(kHostTag)) {
    PutBack(*this, kHostReturn);
    return;
  }
  if (CurrentGameMode() == GameMode::Survival) {
    SurvivalController* survival = SurvivalController::survivalController.get();
    if (!survival) {
      engine::Log::Warning("Survival respawn of " + fighter.name + ": no survival controller; put back instead");
      PutBack(*this, kGuestReturn);
      return;
    }
    if (survival->disableRespawn) return;
    if (ScoreController::BattleEnd() != ScoreController::EndKind::None) return;  // the run is over
    runtime().Destroy(&fighter);
    CreateNewChar();
    survival->RespawnOff();
    return;
  }
  PutBack(*this, kGuestReturn);
}

void Respawn::CreateNewChar() {
  const std::string fallen = RosterName(object().name);
  std::string entry;
  if (SurvivalController* survival = SurvivalController::survivalController.get()) {
    entry = std::string(CharactersManager::kRoster[static_cast<size_t>(survival->DrawNextIndex(fallen))]);
  } else {
    entry = std::string(CharactersManager::kRandom);
  }
  const std::string name = ResolveRandom(entry, fallen);

  std::string error;
  engine::TemplateRef t = engine::Assets::LoadTemplate(GameController::kPrefabFolder + name, error);
  if (!t) {
    engine::Log::Warning("Survival: fighter '" + name + "' not created: " + error);
    return;
  }
  engine::Object* created = engine::Instantiate(t, kReplacementSpawn, transform().rotation());
  created->AddComponent<GuestPlayer>();
  // The marker moves it to the guest layer on its first frame; until then it is on "Enemy", as
  // the battle controller places the first computer fighter.
  created->layer = kGuestLayer;
  if (AI* ai = created->GetComponent<AI>()) {
    ai->SetEnabled(true);
    ai->on = true;
  }
  engine::Object* player = HostPlayer::hostPlayer ? &HostPlayer::hostPlayer->object()
                                                  : (GameController::i ? GameController::i->MainCharacter.get() : nullptr);
  if (auto* look = created->GetComponent<LookAt>()) look->target = player;
  if (auto* machine = created->GetComponent<engine::StateMachine>()) machine->Play(kReplacementEntryState, 0);
  if (player)
    if (auto* look = player->GetComponent<LookAt>()) look->target = created;
  if (GameController::i) GameController::i->OpponentCharacter = created;
  if (auto* registry = BattleSceneSingleton::i.get()) registry->Opponent = created;
  engine::Log::Info("Survival: " + name + " replaces " + fallen);
}

ENGINE_REFLECT(Respawn) {
  Method("respawn", &Respawn::respawn);
  Method("CreateNewChar", &Respawn::CreateNewChar);
}

}  // namespace vantor
