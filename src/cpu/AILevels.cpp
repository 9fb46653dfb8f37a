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
namespace {

// The cell of the row for the opponent's `state` and `element`; `rowApplied` tells whether a row
// names the state (its cell for the element may still be empty).
template <size_t N>
const char* LevelCell(const LevelTable<N>& table, const std::string& state, const std::string& element,
                      bool& rowApplied) {
  for (const LevelRow<N>& row : table.rows) {
    if (!TacticNamesHold(row.states, state)) continue;
    rowApplied = true;
    if (row.every) return row.every;
    for (size_t k = 0; k < N; ++k)
      if (table.columns[k] == element) return row.byElement[k];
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
  if (const char* cell = LevelCell(TacticBook::Get().lv2, OpponentState(), playerElement, rowApplied)) Play(cell);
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
  if (const char* cell = LevelCell(TacticBook::Get().lv3, OpponentState(), playerElement, rowApplied)) Play(cell);
  if (!rowApplied && OpponentFlag("Weak")) PlayPicker("Lv3Weak");
}

}  // namespace vantor
