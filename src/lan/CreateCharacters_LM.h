#pragma once
// Creates the two LAN fighters, the same on both phones: from the one fighter template, the host's
// (player id 0) at (5, 0, 5) and the guest's (1) at (-5, 0, -5), recorded in the battle registry;
// this phone's own fighter is its MainCharacter on the layer "Player", the other its Opponent on
// "Enemy". Each is dressed as its character: the own one by the stored "Character", the other by
// "OpponentCharacter" (written by LAN selection); a name that is none of the eight LAN characters
// falls back to the match record's choice for that fighter. On the guest the fighters follow the
// host's positions only, so their bodies do not fall by themselves.
#include "lan/LanBattleTask.h"
#include "lan/NetEnums.h"

namespace vantor {

class DamageController;
class Special_LM;
class ScoreController_LM;

class AttacksController_LM;

// The link is the content field named `TCPConnection`.
class CreateCharacters_LM : public LanBattleTask {
 public:
  static constexpr const char* kFighterTemplate = "VantorPrefabs/BaseCharacter";
  static constexpr const char* kOpponentCharacter = "OpponentCharacter";

  engine::Ref<DamageController> damageController;
  engine::Ref<Special_LM> specialController;
  engine::Ref<ScoreController_LM> scoreController;
  engine::Ref<AttacksController_LM> attacksController;

  void Init() override { SpawnCharacters(); }

  void SpawnCharacters();
  // The stored name as a LAN character, else `fallback` (logged).
  static CharacterEnum DressingFor(const std::string& stored, CharacterName fallback);
};

}  // namespace vantor
