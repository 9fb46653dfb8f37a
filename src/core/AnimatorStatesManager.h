#pragma once
// The classic fighter's animation hub. Its methods are the animation events that the fighter's
// clips call by name (stun, hit, fall, block, the awakening's no-delay trigger, the awakening
// start, the landing attack, the online animation relay and the attack-set switch), the
// remote-call handlers that mirror a played state or an opponent's attack-set icon, and the
// queries that other fighter components share: is this the main fighter, is the battle online,
// does this client own the fighter.
//
// Every driver of a classic fighter (touch and keyboard input, the CPU opponent, network copies,
// the hit logic) speaks to the same state machine through the names listed below. When a hub is
// created with a machine not checked yet in this run, it checks the machine against these lists
// and logs each missing or mistyped parameter, each missing state and each name that could lead
// to two states: the online copy is told clip names, and here a state is its clip, so a name must
// lead to exactly one state.
//
// The attack set: the five integers "BasicAttack", "UpAttack", "DownAttack", "LeftAttack" and
// "RightAttack" are 0 (the basic set, button face "A") or 1 (the alternative set, face "C") and
// always move together. `ChangeAtk(name)` flips the set by the value of the named integer
// parameter (a name that is no integer parameter is logged and changes nothing).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/FighterParams.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class AnimatorStatesManager : public engine::Component {
 public:
  // Every parameter a driver of the classic fighter reads or writes, and the attack-set integers.
  using ParameterSpec = FighterParam::Spec;
  static constexpr const auto& kParameters = FighterParam::kAll;
  static constexpr const auto& kAttackSetParameters = FighterParam::kAttackSet;
  // Every state the game plays or tests on layer 0 (a fighter's machine may have more).
  static constexpr std::array<std::string_view, 49> kStates = {
      "Movement",     "BasicAttack", "BasicAttack2", "UpAttack",     "UpAttack2",         "DownAttack",
      "DownAttack2",  "LeftAttack",  "LeftAttack2",  "RightAttack",  "RightAttack2",      "Special",
      "Awakening",    "JumpR",       "JumpL",        "roll",         "Block",             "BlockHit",
      "hit1",         "hit2",        "Fall 3",       "hitBlocking",  "hitBackFlip",       "BackHit",
      "LeftHit",      "LeftHit2",    "RightHit",     "RightHit2",    "dizzy",             "cof",
      "PrisonFree",   "Freeze",      "ShadowTrampDamage", "Falling", "FallingToLanding",  "Kip",
      "StandUp",      "StandFast",   "Stand 1",      "Taunt2",       "dance 1",           "dance 2",
      "dance 3",      "dance 4",     "dance 5",      "dance 6",      "dance 7",           "dance 8",
      "dance 9"};

  // --- fields ---
  engine::Ref<engine::StateMachine> anim;  // taken from the fighter when the hub is created
  engine::TemplateRef LandAtk;            // created by SumonLandAttack; may be empty
  bool death = false;                     // copied from the Death state hook
  bool awakening = false;                 // the awakening aura is active

  // --- animation events ---
  void Stunned();
  void Hit();
  void Falling();
  void Block();
  void NoDelay();
  void AwakeningStart();
  void SumonLandAttack();
  void SendAnimation();
  void ChangeAtk(std::string atk);

  // --- remote-call handlers ---
  // Plays the named state from its start on the first layer that has it. A name that no layer
  // has is logged and dropped.
  void PlayAnimation(std::string animation);
  // The opponent's attack-set ("A") or shield ("B") icon, sent by the other clients.
  void OnlineChangeColorIcon(int color, std::string button);

  // --- shared queries ---
  // This fighter's layer equals the battle controller's main fighter's.
  bool IsMainFighter() const;
  static bool IsMainFighter(const engine::Object& fighter);

  // The problems of a fighter state machine asset, one line each; empty when it carries every
  // parameter of kParameters with its kind and every state of kStates on layer 0, and every
  // state's clip is named after the state.
  static std::vector<std::string> CheckStateMachine(const engine::StateMachineAsset& asset);

  void OnCreated() override;
};

}  // namespace vantor
