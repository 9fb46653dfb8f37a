#pragma once
// The parameters of a fighter's state machine, named once: the game sets and reads them through
// these constants, so that a misspelt name does not compile. A fighter's machine must carry each
// one with its kind (AnimatorStatesManager::CheckStateMachine checks an asset against `kAll`).
#include <array>

#include "engine/anim/StateMachineAsset.h"

namespace vantor {

struct FighterParam {
  // floats
  static constexpr const char* kHorizontal = "Horizontal";
  static constexpr const char* kVertical = "Vertical";
  static constexpr const char* kSHorizontal = "SHorizontal";
  static constexpr const char* kSVertical = "SVertical";
  static constexpr const char* kDamage = "Damage";
  // flags
  static constexpr const char* kAttack = "Attack";
  static constexpr const char* kJump = "Jump";
  static constexpr const char* kStunned = "Stunned";
  static constexpr const char* kWeak = "Weak";
  static constexpr const char* kBlocking = "Blocking";
  static constexpr const char* kAltCharacter = "AltCharacter";
  // integers
  static constexpr const char* kBasicAttack = "BasicAttack";
  static constexpr const char* kUpAttack = "UpAttack";
  static constexpr const char* kDownAttack = "DownAttack";
  static constexpr const char* kLeftAttack = "LeftAttack";
  static constexpr const char* kRightAttack = "RightAttack";
  static constexpr const char* kNumSpecials = "NumSpecials";
  // triggers
  static constexpr const char* kHit = "Hit";
  static constexpr const char* kFalling = "Falling";
  static constexpr const char* kDeath = "Death";
  static constexpr const char* kBlock = "Block";
  static constexpr const char* kFreeze = "Freeze";
  static constexpr const char* kNoDelay = "NoDelay";
  static constexpr const char* kSpecial = "Special";

  struct Spec {
    const char* name;
    engine::ParameterKind kind;
  };
  static constexpr std::array<Spec, 24> kAll = {{
      {kHorizontal, engine::ParameterKind::Float},
      {kVertical, engine::ParameterKind::Float},
      {kSHorizontal, engine::ParameterKind::Float},
      {kSVertical, engine::ParameterKind::Float},
      {kAttack, engine::ParameterKind::Bool},
      {kJump, engine::ParameterKind::Bool},
      {kStunned, engine::ParameterKind::Bool},
      {kWeak, engine::ParameterKind::Bool},
      {kBlocking, engine::ParameterKind::Bool},
      {kAltCharacter, engine::ParameterKind::Bool},
      {kDamage, engine::ParameterKind::Float},
      {kBasicAttack, engine::ParameterKind::Int},
      {kUpAttack, engine::ParameterKind::Int},
      {kDownAttack, engine::ParameterKind::Int},
      {kLeftAttack, engine::ParameterKind::Int},
      {kRightAttack, engine::ParameterKind::Int},
      {kNumSpecials, engine::ParameterKind::Int},
      {kHit, engine::ParameterKind::Trigger},
      {kFalling, engine::ParameterKind::Trigger},
      {kDeath, engine::ParameterKind::Trigger},
      {kBlock, engine::ParameterKind::Trigger},
      {kFreeze, engine::ParameterKind::Trigger},
      {kNoDelay, engine::ParameterKind::Trigger},
      {kSpecial, engine::ParameterKind::Trigger},
  }};
  // The attack-set integers, switched together between the two attack sets.
  static constexpr std::array<const char*, 5> kAttackSet = {kBasicAttack, kUpAttack, kDownAttack, kLeftAttack, kRightAttack};
};

}  // namespace vantor
