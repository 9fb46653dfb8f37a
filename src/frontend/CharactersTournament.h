#pragma once
// The tournament roster of the board scene: which fighter stands on which board slot. At the
// start of a tournament it shuffles the twelve fighters, puts the player's fighter (the stored
// "Character", "?" resolved to a concrete fighter and stored back) first and saves the order in
// the tournament state; on later visits of the same tournament it reuses the saved order. Then
// each slot gets the icon tagged with its fighter's name and the fighter's name.
//
// A stored "Character" that names no fighter is treated as "?" (logged), so the order always
// holds each of the twelve fighters once.
//
// The first instance registers as `i` when created; a later one logs and removes itself.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerCheckpointsProgress;

class CharactersTournament : public engine::Component {
 public:
  static engine::InstanceHandle<CharactersTournament> i;

  // The twelve fighters in roster order.
  static std::vector<std::string> Fighters();

  std::vector<std::string> characters;
  std::vector<engine::Ref<PlayerCheckpointsProgress>> players;

  void Init();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void SetCharacters();
  void Suffle();
  void SetPlayer();
  void SaveCharacters();
  void SetIcons();
};

}  // namespace vantor
