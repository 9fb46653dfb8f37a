#pragma once
// The computer-controlled fighter. Every classic fighter template carries it disabled; only the
// opponent's copy is enabled, by the battle's CPU toggle, in battles against the computer.
//
// This is the part the battle relies on: the fields, the first-frame set-up with its repeated
// calls ("NewAI" every 0.1 s, "ChangeDirection" every 10 s from 4 s on, both in game time),
// switching on and off (ManageAI, which always acts on the battle's opponent), and the members
// the special and block moves call by name. The decision tick chooses nothing yet: the level
// routines that move the fighter are added with the CPU's own moves.
#include <functional>
#include <string>

#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldCodec.h"

namespace vantor {

class Score;

class AI : public engine::Component {
 public:
  enum class AttacksAI : int32_t { none = 0, basic = 1, up = 2, down = 3, left = 4, right = 5, special = 6 };
  using TestDelegate = std::function<void()>;

  static constexpr float kDecisionPeriod = 0.1f;
  static constexpr float kDirectionFirst = 4.f;
  static constexpr float kDirectionPeriod = 10.f;
  static constexpr float kAwakeningSeconds = 25.f;

  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::StateMachine> animPlayer;
  engine::Ref<engine::Object> player;
  int direction = 1;
  std::string centerPos;
  engine::Ref<::vantor::Score> Score;
  int easyMove = 0;
  bool on = false;
  std::string cpuElement;
  std::string playerElement;
  bool HardMode = false;
  bool SpecialDone = false;
  bool Special2Done = false;
  int modeCpu = 0;
  bool moving = false;
  TestDelegate callback;
  bool onlyJump = false;
  bool blockActive = false;
  AttacksAI atkType = AttacksAI::none;
  bool Active = false;

  // One decision tick (repeated by name).
  void NewAI();
  // Switches the CPU of the current battle on or off: always the opponent's AI.
  void ManageAI(bool state);
  void DeactiveBlock();
  // Ends the awakening 25 s (game time) later.
  void CPUAwakening();
  void FinishAwakening();
  void Special2();
  void ChangeDirection();
  void ChangeEasyMove();

  // An element as the CPU reads it: "Leaf" counts as "Fire".
  static std::string CpuElement(std::string element);

  void OnFirstFrame() override;

 private:
  void ActivateAI();
  void DeativateAI();
  void SetMoveset();
  engine::StateMachine* Machine();
};

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::AI::AttacksAI, 0, 6);
