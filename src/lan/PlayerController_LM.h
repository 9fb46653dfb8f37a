#pragma once
// One LAN fighter's battle state (both fighters are copies of one template, dressed by their
// AvatarSwapper): its place in the battle, element, hit points, action flags, special charge and
// points. The host decides all of it and the guest mirrors it from messages. On the host the
// component also reacts to the fall volume (a point to the other fighter, respawn 0.5 s later)
// and to attacks.
//
// `stuned` marks a fighter busy with an action or reaction: every animation the host plays on it
// sets it and entering a movement state clears it (MovementStateEvents); while set the host
// ignores the fighter's input.
#include <vector>

#include "core/GameMode.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"
#include "lan/NetEnums.h"

namespace engine {
class Volume;
}

namespace vantor {

class TCPConnection;
class LocalMultiplayerData;
class Special_LM;
class ScoreController_LM;
class DamageController;
class AttacksController_LM;

class PlayerController_LM : public engine::Component {
 public:
  static constexpr float kImmuneAfterFall = 2.f;
  static constexpr float kRespawnDelay = 0.5f;
  static constexpr float kUnfrozableSeconds = 10.f;

  int playerID = 0;
  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<DamageController> damageController;
  engine::Ref<Special_LM> specialController;
  engine::Ref<ScoreController_LM> scoreController;
  engine::Ref<AttacksController_LM> attacksController;
  bool inmune = false;
  PlayerElement playerElement = PlayerElement::Air;
  int moveSetIndex = 1;
  int specialIndex = 1;
  PlayerType controlledBy = PlayerType::Host;
  engine::TemplateRef landAtk;
  bool isBlocking = false;
  float hp = 20;
  float maxHp = 20;
  bool stuned = false;
  bool weak = false;
  bool awake = false;
  float playerSpecialCharge = 0;
  int score = 0;
  engine::Event<> onDamage;
  std::vector<engine::Ref<engine::Object>> playerFXList;
  // Landing attacks in element order Air, Water, Earth, Fire.
  std::vector<engine::TemplateRef> landFXList;
  bool unfrozable = false;
  bool specialDone = false;

  void OnFirstFrame() override;
  void OnContactEnter(engine::Volume& other) override;
  void OnContactExit(engine::Volume& other) override;

  void Falling();
  void RestoreInmune() { inmune = false; }
  void MakeItUnfrozable();
  void RestoreFrozenState() { unfrozable = false; }
  void ChangeMoveSet() { moveSetIndex = moveSetIndex == 1 ? 2 : 1; }
  void ChangeSpecial() { specialIndex = specialIndex == 1 ? 2 : 1; }
  void CleanFXList();
  void SendCleanFX();
  // After a hit (host): this fighter's own listed attacks sink out of the arena, and the list of
  // live attacks is emptied (the other side's attacks stay in play, no longer listed).
  void DropAllAttacks();
  // The respawn after a fall (host): full hit points, back at the fighter's start point above the
  // arena, the landing animation, the shield lowered.
  void Reset();

  bool isHost() const;
  // "Fire", "Water", "Earth" or "Air".
  const char* ElementName() const;
  // Air 0, Water 1, Earth 2, Fire 3: the index into every per-element list of the fighter.
  int ElementIndex() const;

 private:
  void OnMessage(const Bytes& payload);
  void Hit(engine::Object& attack);
  engine::Routine DropAllAttacksCo(engine::Ref<engine::Object> attack);

  bool fallen_ = false;
  // Attacks touching the fighter, with the number of its volumes each touches: an attack hits
  // once on the way in, however many of the fighter's volumes it meets.
  std::vector<std::pair<engine::Ref<engine::Object>, int>> touching_;
};

}  // namespace vantor
