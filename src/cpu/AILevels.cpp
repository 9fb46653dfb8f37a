// The level routines. Lv1 walks and attacks at random; Lv2 and Lv3 answer the opponent's attack
// states with moves timed to the attack's progress, chosen by the opponent's element. A timed move
// runs on a tick only while the opponent's state is inside its window, and the windows of a state
// are each tested on their own, so one tick can run several moves.
#include <array>
#include <string_view>
#include <vector>

#include "core/AnimatorStatesManager.h"
#include "core/DamageOnCollision.h"
#include "core/FighterParams.h"
#include "cpu/AI.h"
#include "cpu/TacticCell.h"
#include "cpu/TacticTable.h"

namespace vantor {
namespace tactics {

// Lv2's answers at 5 or more from the opponent, by its state and element. "Move a-b": the move
// runs on this tick only while the opponent's state is strictly between a and b of its progress.
constexpr std::array<std::string_view, 6> kLv2Columns = {"Fire", "Water", "Earth", "Air", "Light", "Shadow"};
const std::vector<LevelRow<6>> kLv2 = {
    {"BasicAttack", nullptr,
     {"Roll 0.4-0.8", "Roll 0.4-0.8", "Roll 0.4-0.8", "dir=0 [Jump 0.4-0.8 then Block]", "Roll 0.4-0.8",
      "EvadeAttack"}},
    {"BasicAttack2", nullptr,
     {"Block 0-0.6", "dir=0 [Jump 0.4-0.8 then Block]", "dir=0 [Jump 0.4-0.8 then Block]", "Roll 0.2-0.6",
      "RandomAtk 0-0.2 then Block 0.3-0.6", "d<15 Roll 0-0.4 then FastAttack 0-0.3"}},
    {"UpAttack", nullptr,
     {"d<10 [dir:=1 then BackFlip 0-0.4] then BasicAtk 0.6-0.8",
      "BasicAtk 0-0.1 then Jump 0.3-0.6 then RandomAtk 0.8-1", "Roll 0.25-0.5 then RandomAtk 0.6-0.8",
      "Roll 0.25-0.5 then RandomAtk 0.6-0.8", "d<10 [dir:=1 then BackFlip 0-0.3] then Jump 0.3-0.6 then BasicAtk 0.6-0.8",
      "BasicAtk 0-0.1 then Jump 0.3-0.6 then RandomAtk 0.8-1"}},
    {"UpAttack2", "BasicAtk 0-0.1 then Jump 0.3-0.8 then RandomAtk 0.8-1 then weak dir:=0", {}},
    {"RightAttack, LeftAttack", nullptr,
     {"d<6 Block 0-0.5; RandomAtk 0-0.4", "UpAtk 0-0.3 then RandomAtk 0.3-0.8", "Roll 0.3-0.8", "Roll 0.3-0.8",
      "d<6 Block 0-0.5; RandomAtk 0-0.4", "FastAttack 0.1-0.3 then state=LeftAttack [d<10 Roll 0.3-0.8; RandomAtk]"}},
    {"RightAttack2, LeftAttack2", nullptr,
     {"d<15 DownAtk 0.2-0.8; Roll 0.2-0.8", "RandomAtk 0-0.4", "RandomAtk 0-0.4", "BasicAtk 0-0.3 then Roll 0.3-0.8",
      "Roll 0-0.5", "RandomAtk 0-0.4"}},
    {"DownAttack", nullptr,
     {"d>10 UpAtk 0-0.5; Block 0.5-1", "d>10 UpAtk 0-0.5; Block 0.5-1", "Jump 0.3-0.8", "Jump 0.3-0.8",
      "d>15 UpAtk 0-0.3; Block 0.3-0.8", "UpAtk 0.3-1"}},
    {"DownAttack2", nullptr,
     {"d>15 UpAtk 0-0.6; Block 0.3-1", "BasicAtk 0-0.2 then d<7 BackFlip; Jump 0.4-0.8", "Jump 0.3-0.8",
      "Block 0.4-0.8", "Jump 0.3-0.8", "RandomAtk 0-0.6"}},
    {"JumpR, JumpL", "RandomAtk 0-0.5", {}},
};

// Lv3's answers by the opponent's state and element (a shadow opponent never reaches it).
constexpr std::array<std::string_view, 5> kLv3Columns = {"Air", "Water", "Earth", "Fire", "Light"};
const std::vector<LevelRow<5>> kLv3 = {
    {"BasicAttack", nullptr,
     {"d<7 Block 0.2-0.6; dir:=1 then RandomAtk 0.4-0.8", "EvadeAttack then Roll 0.3-0.7",
      "d<10 EvadeAttack; d>=15 dir:=1; Roll 0.3-0.7", "EvadeAttack then d>10 dir:=1; Roll 0.3-0.5 then RandomAtk 0.5-0.9",
      "d<10 EvadeAttack; [RandomAtk 0-0.1 then EvadeAttackDelay 0.3-0.7] then RandomAtk 0.7-0.9"}},
    {"BasicAttack2", nullptr,
     {"EvadeAttack then d<10 Roll 0.2-0.6; dir:=1 then RandomAtk 0.5-0.9",
      "d<5 Block 0.2-0.4; [dir:=-1 then RandomAtk 0.4-0.8]",
      "d<5 [Block 0.2-0.6 then RandomAtk 0.6-0.9]; [dir:=-1 then RandomAtk 0.5-0.7]",
      "d<10 BackFlip 0.1-0.2; dir:=-1 then RandomAtk 0.5-0.9",
      "FastAttack 0-0.1 then Jump 0.3-0.7 then FastAttack 0.7-0.9"}},
    {"UpAttack", nullptr,
     {"d<10 [BasicAtk 0-0.1 then EvadeAttack then Roll 0.1-0.4 then RandomAtk 0.5-0.9]; [EvadeAttack then Roll 0.2-0.6 then RandomAtk 0.6-0.9]",
      "d<15 [BasicAtk 0-0.1 then Roll 0.3-0.5 then RandomAtkFront 0.5-0.7]; [UpAtk 0-0.1 then Roll 0.3-0.5]",
      "EvadeAttack then Roll 0.3-0.5 then RandomAtk 0.5-0.8",
      "d<=10 [BasicAtk 0-0.1 then Jump 0.2-0.5]; dir:=1 then RandomAtk 0.5-0.9",
      "d<10 FastAttack 0-0.1 then Jump 0.3-0.5 then RandomAtk 0.5-0.9"}},
    {"UpAttack2", nullptr,
     {"d<5 [DownAtk 0.1-0.3 then Block 0.3-0.6]; Jump 0.3-0.6 then RandomAtk 0.6-0.9",
      "d<15 [BasicAtk 0-0.15 then Jump 0.2-0.5 then RandomAtk 0.5-0.7]; [Jump 0.3-0.6 then RandomAtk 0.5-0.9]",
      "BasicAtk 0-0.15 then Jump 0.3-0.6 then RandomAtk 0.6-0.9",
      "d<15 [BasicAtk 0-0.1 then Jump 0.2-0.5]; Jump 0.3-0.5 then RandomAtk 0.5-0.9",
      "d<10 [RandomAtkFront 0-0.1 then BackFlip 0.1-0.4] then dir:=1 then RandomAtk 0.5-0.9"}},
    {"RightAttack, LeftAttack", nullptr,
     {"EvadeAttack then Roll 0.3-0.5 then RandomAtk 0.5-0.9", "RandomAtkStrong 0-0.5",
      "EvadeAttack then cpu=Air Block 0.3-0.6; Roll 0.3-0.6 then RandomAtk 0.6-0.9",
      "d<5 [Block 0.1-0.3 then Block 0.3-0.7 then RandomAtk 0.7-0.9]; RandomAtk 0-0.5",
      "d<7 [BackFlip 0-0.5 then RandomAtk 0.5-0.9]; RandomAtk 0.1-0.5"}},
    {"RightAttack2, LeftAttack2", nullptr,
     {"RandomAtk 0.1-0.2 then cpu=Air Block 0.2-0.6; d<=15 BackFlip 0.2-0.6; Roll 0.2-0.6 then RandomAtk 0.6-0.9",
      "d<10 BackFlip; RandomAtk 0.1-0.6", "d<10 [BackFlip 0.1-0.4 then RandomAtk 0.4-0.9]; RandomAtk 0.1-0.6",
      "EvadeAttack then Roll 0.3-0.5 then RandomAtk 0.5-0.9", "EvadeAttack then Roll 0.3-0.6 then RandomAtk 0.6-0.9"}},
    {"DownAttack", nullptr,
     {"d<10 [FastAttackFloor 0-0.1 then Jump 0.2-0.5 then RandomAtk 0.6-0.9]; d<18 [Jump 0.4-0.6 then RandomAtk 0.6-0.9]; [UpAtk 0.1-0.3 then Jump 0.6-0.9]",
      "d<15 [dir:=1 then UpAtk 0-0.1 then RandomAtk 0.8-0.9]; UpAtk 0.1-0.5",
      "d<10 [Jump 0.1-0.3 then Block 0.3-0.6 then RandomAtk 0.6-0.9]; [RandomAtk 0-0.1 then dir:=1 then RandomAtk 0.6-0.9]",
      "d<10 [BackFlip 0.1-0.6 then Block 0.6-1]; [UpAtk 0.1-0.5 then RandomAtk 0.5-0.9]",
      "d<15 [FastAttackFloor 0-0.1 then Block 0.3-0.6 then RandomAtk 0.3-0.9]; [RandomAtk 0.1-0.2 then dir:=1 then RandomAtk 0.6-0.9]"}},
    {"DownAttack2", nullptr,
     {"d<20 [BasicAtk 0-0.1 then Block 0.2-0.5 then RandomAtk 0.5-0.9]; [UpAtk 0.1-0.3 then RandomAtkStrong 0.3-0.7 then RandomAtk 0.7-0.9]",
      "t<0.2 RandomAtk; d<=10 Block 0.5-0.9; Jump 0.5-0.9", "RandomAtk 0.5-0.9",
      "EvadeAttackDelay 0.5-0.7 then RandomAtk 0.7-0.9",
      "d<5 [BackFlip 0-0.6 then RandomAtk 0.6-0.9]; [FastAttack 0-0.2 then Jump 0.2-0.4 then RandomAtk 0.4-0.9]"}},
    // Two fighters side-attack the other way round.
    {"JumpR", "mirror SideAtkR 0-0.5; SideAtkL 0-0.5", {}},
    {"JumpL", "mirror SideAtkL 0-0.5; SideAtkR 0-0.5", {}},
};

// Lv3 against a weak opponent in a state no row names, by the own element and move set.
const std::vector<PickerRow> kLv3Weak = {
    {"Air", "dir=1 DownAtk; BasicAtk", "d>=15 RandomSideOrUpAtk; RandomAtkStrong"},
    {"Water", "RandomAtk", "d>=10 RandomAtkStrong; RandomAtkSide"},
    {"Earth", "DownAtk", "d<10 RandomAtkSide; RandomAtkFront"},
    {"Fire", "d<10 RandomAtkStrong; UpAtk", "RandomAtkButDownAtk"},
    {"Light", "d<7 RandomAtkSide; RandomAtkStrong", "RandomAtkFront"},
};

}  // namespace tactics
namespace {

using tactics::kLv2;
using tactics::kLv3;
using tactics::kLv3Weak;
using tactics::kLv2Columns;
using tactics::kLv3Columns;

// The cell of the row for the opponent's `state` and `element`; `rowApplied` tells whether a row
// names the state (its cell for the element may still be empty).
template <size_t N>
const char* LevelCell(const std::vector<LevelRow<N>>& rows, const std::array<std::string_view, N>& columns,
                      const std::string& state, const std::string& element, bool& rowApplied) {
  for (const LevelRow<N>& row : rows) {
    if (!TacticNamesHold(row.states, state)) continue;
    rowApplied = true;
    if (row.every) return row.every;
    for (size_t k = 0; k < N; ++k)
      if (columns[k] == element) return row.byElement[k];
    return nullptr;
  }
  return nullptr;
}

}  // namespace

bool AI::SpecialRule() {
  auto* damage = GetComponent<DamageOnCollision>();
  const float charge = damage ? damage->specialCharge : 0.f;
  const bool fireReady = cpuElement == "Fire" && charge > kSpecialChargeReady && anim &&
                         anim->GetInteger(FighterParam::kNumSpecials) == 1;
  const bool opponentWeak = charge > kSpecialChargeReady && OpponentFlag("Weak");
  if (!fireReady && !opponentWeak) return false;
  Special();
  return true;
}

void AI::Lv1() {
  if (blockActive) return;
  if (OwnFlag("Stunned")) {
    restore();
    return;
  }
  moving = true;
  if (direction == 0) direction = 1;
  if (OpponentIn("Freeze")) {
    UpAtk();
    return;
  }
  const float d = DistanceFromPlayer();
  if (d < 5.f) {
    switch (Draw(0, 3)) {
      case 2: BackFlip(); break;
      case 1:
        if (OpponentFlag("Attack"))
          Timed(&AI::Block, 0.2f, 0.6f);
        else
          RandomAtk();
        break;
      default: RandomAtk(); break;
    }
    return;
  }
  const int r = Draw(1, 50);
  if (r <= 2)
    RandomAtk();
  else if (r == 3)
    Jump();
  else if (r == 4)
    d > 10.f ? Roll() : BackFlip();
}

void AI::Lv2() {
  if (blockActive) return;
  if (OwnFlag("Stunned")) {
    restore();
    return;
  }
  auto* hub = GetComponent<AnimatorStatesManager>();
  if (hub && hub->awakening && DistanceFromCenter() < 5.f) {
    RandomAtk();
    return;
  }
  if (SpecialRule()) return;
  if (Draw(0, 11) == 10) {
    RandomAtk();
    return;
  }
  moving = true;
  if (OpponentIn("Freeze")) {
    UpAtk();
    return;
  }
  if (DistanceFromPlayer() < 5.f) {
    if (Draw(0, 3) == 2)
      BackFlip();
    else
      RandomAtk();
    return;
  }

  bool rowApplied = false;
  if (const char* cell = LevelCell(kLv2, kLv2Columns, OpponentState(), playerElement, rowApplied)) Play(cell);
  // No row: the fighter keeps walking, straight at a weak opponent.
  if (!rowApplied && OpponentFlag("Weak")) direction = 0;
}

void AI::Lv3() {
  if (playerElement == "Shadow") {
    Lv2();
    return;
  }
  if (blockActive) return;
  if (OwnFlag("Stunned")) {
    restore();
    return;
  }
  moving = true;
  auto* hub = GetComponent<AnimatorStatesManager>();
  if (hub && hub->awakening && DistanceFromCenter() < 10.f) {
    RandomAtk();
    return;
  }
  if (OpponentIn("Movement")) {
    const int r = Draw(0, 40);
    if (r == 10) {
      RandomSideOrBasic();
      return;
    }
    if (r >= 31) direction = 0;
  }
  if (OpponentIn("Freeze") || OpponentIn("PrisonFree")) {
    UpAtk();
    return;
  }
  const std::string& e = playerElement;
  if (OpponentIn("Special")) {
    if (e == "Air")
      Timed(&AI::Block, 0.f, 0.8f);
    else
      Timed(&AI::Jump, 0.f, 0.8f);
    return;
  }
  if (SpecialRule()) return;

  if (DistanceFromPlayer() < 5.f) {
    if (OpponentIn("Movement") || OpponentFlag("Blocking")) RandomAtk();
    const int r = Draw(0, 30);
    if (r == 0)
      BackFlip();
    else if (r <= 3)
      RandomAtk();
  }

  bool rowApplied = false;
  if (const char* cell = LevelCell(kLv3, kLv3Columns, OpponentState(), playerElement, rowApplied)) Play(cell);
  if (!rowApplied && OpponentFlag("Weak")) PlayPicker(kLv3Weak);
}

}  // namespace vantor
