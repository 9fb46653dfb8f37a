/*
 * Builds the same pair of fighters on both phones and then sorts them by role. Instance a is the
 * host's and b the guest's on either phone; which one is MainCharacter or Opponent, and its layer,
 * depends on isHost. SpawnCharacters needs the match record, the battle registry and the fighter
 * template, and returns without spawning when one is missing. DressingFor then turns the stored
 * names into characters.
 */
#include "lan/CreateCharacters_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/CharactersManager.h"
#include "core/LookAt.h"
#include "core/Sides.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Reflection.h"
#include "lan/AttacksController_LM.h"
#include "lan/AvatarSwapper.h"
#include "lan/DamageController.h"
#include "lan/ScoreController_LM.h"
#include "lan/Special_LM.h"
#include "lan/TCPConnection.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

// Yields a character for any input. The fallback is converted through its name because it belongs
// to another enum, and Sora is used when that name has no counterpart in CharacterEnum.
CharacterEnum CreateCharacters_LM::DressingFor(const std::string& stored, CharacterName fallback) {
  engine::Log::Info("Dressing as " + stored);
  if (std::optional<CharacterEnum> value = CharacterEnumFromString(stored)) return *value;
  const std::string_view chosen = CharacterNameName(fallback);
  engine::Log::Warning("LAN fighter: \"" + stored + "\" is not a LAN character; " + std::string(chosen) + " is used");
  return CharacterEnumFromString(chosen).value_or(CharacterEnum::Sora);
}

void CreateCharacters_LM::SpawnCharacters() {
  LocalMultiplayerData* data = localData.get();
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!data || !registry) return;
  const std::string own = BattleSettings::Character();
  const std::string other = engine::Settings::GetString(kOpponentCharacter);
  engine::Log::Info("Character: " + own);
  engine::Log::Info("OpponentCharacter: " + other);
  if (CharactersManager* roster = CharactersManager::i.get()) {
    roster->RemoveRandom(std::string(CharacterNameName(data->HostCharacter)));
    roster->RemoveRandom(std::string(CharacterNameName(data->GuestCharacter)));
  }
  engine::TemplateRef fighterTemplate = engine::Assets::LoadTemplate(kFighterTemplate);
  if (!fighterTemplate) return;
  engine::Object* a = engine::Instantiate(fighterTemplate, {5, 0, 5}, transform().rotation());
  engine::Object* b = engine::Instantiate(fighterTemplate, {-5, 0, -5}, transform().rotation());
  if (!a || !b) return;
  // The index equals the playerID given below: 0 for the host's fighter, 1 for the guest's.
  registry->players = {engine::Ref<engine::Object>(a), engine::Ref<engine::Object>(b)};
  for (int id = 0; id < 2; ++id) {
    engine::Object* fighter = id == 0 ? a : b;
    PlayerController_LM* record = fighter->GetComponent<PlayerController_LM>();
    // This skips the body setup below as well, so a fighter without the component keeps its
    // template's physics settings.
    if (!record) continue;
    record->playerID = id;
    record->localData = localData;
    record->tcpConnection = tcpConnection;
    record->damageController = damageController;
    record->specialController = specialController;
    record->scoreController = scoreController;
    record->attacksController = attacksController;
    record->controlledBy = id == 0 ? PlayerType::Host : PlayerType::Guest;
    if (!data->isHost)
      if (engine::Body* body = fighter->GetComponent<engine::Body>()) {
        body->isKinematic = true;
        body->useGravity = false;
      }
  }
  registry->PlayerControlledByHost = a;
  registry->PlayerControlledByGuest = b;
  engine::Object* main = data->isHost ? a : b;
  engine::Object* opponent = data->isHost ? b : a;
  registry->MainCharacter = main;
  registry->Opponent = opponent;
  // The layers follow the phone, not the role: kHostLayer marks this phone's own fighter and
  // kGuestLayer the other. On the guest phone it is b, the guest's fighter, that gets kHostLayer.
  main->layer = kHostLayer;
  opponent->layer = kGuestLayer;
  const CharacterName ownChoice = data->isHost ? data->HostCharacter : data->GuestCharacter;
  const CharacterName otherChoice = data->isHost ? data->GuestCharacter : data->HostCharacter;
  if (AvatarSwapper* swapper = main->GetComponent<AvatarSwapper>()) swapper->ChangeCharacter(DressingFor(own, ownChoice));
  if (AvatarSwapper* swapper = opponent->GetComponent<AvatarSwapper>()) swapper->ChangeCharacter(DressingFor(other, otherChoice));
  // Done last, when both fighters are dressed and the registry already tells them apart.
  for (engine::Object* fighter : {a, b})
    if (LookAt* look = fighter->GetComponent<LookAt>()) look->Setup();
}

// Registered without the task base: the link has its own content name here.
ENGINE_REFLECT(CreateCharacters_LM) {
  // These two members are inherited, so a pointer to them has the base class's member type even
  // when written with CreateCharacters_LM; their field type is therefore spelled out, unlike for
  // the four below.
  Field<engine::Ref<TCPConnection>>("TCPConnection", &CreateCharacters_LM::tcpConnection);
  Field<engine::Ref<LocalMultiplayerData>>("localData", &CreateCharacters_LM::localData);
  Field("damageController", &CreateCharacters_LM::damageController);
  Field("specialController", &CreateCharacters_LM::specialController);
  Field("scoreController", &CreateCharacters_LM::scoreController);
  Field("attacksController", &CreateCharacters_LM::attacksController);
}

}  // namespace vantor
