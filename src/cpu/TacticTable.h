#pragma once
// The rows of the CPU's tactic tables. Every cell is a text read by TacticCell; a null cell means
// the table has no row there.
#include <array>
#include <string>
#include <vector>

namespace vantor {

// A matchup routine: one row per opponent state (several states may share a row, "RightAttack,
// LeftAttack"), one cell per distance band. The rows named "Weak" and "fallback" answer when no
// state row of the band applies: "Weak" while the opponent is weak, "fallback" otherwise.
struct MatchupRow {
  const char* states;
  const char* close;
  const char* middle;
  const char* far;
};

struct Matchup {
  // The routine whose cell a cell reading "model" takes (the same state and band).
  const Matchup* model = nullptr;
  // The answer while the opponent is in "Special"; null: the state is not tested first.
  const char* special = nullptr;
  // The special is tested before the controls of the previous decision are cleared.
  bool specialBeforeRestore = false;
  // The close and middle bands start with the edge escape.
  bool closeEdgeEscape = true;
  bool middleEdgeEscape = true;
  // The close band does not end the decision: the middle band runs after it.
  bool closeThenMiddle = false;
  // Close below `closeBelow`, far from `farFrom`, middle in between.
  float closeBelow = 5.f;
  float farFrom = 15.f;
  std::vector<MatchupRow> rows;
};

// A level routine's table: one row per opponent state, one cell per opponent element in the
// table's column order; `every` (when set) answers whatever the element.
template <size_t Columns>
struct LevelRow {
  const char* states;
  const char* every;
  std::array<const char*, Columns> byElement;
};

// An element picker: by the own element, one cell per move set (0 and 1).
struct PickerRow {
  const char* elements;
  const char* set0;
  const char* set1;
};

// The tables, defined beside the routines that play them.
namespace tactics {
extern const std::vector<LevelRow<6>> kLv2;
extern const std::vector<LevelRow<5>> kLv3;
extern const std::vector<PickerRow> kLv3Weak;
extern const std::vector<PickerRow> kGeneralAttack;
extern const std::vector<PickerRow> kFastAttack;
extern const std::vector<PickerRow> kFastAttackFloor;
extern const std::vector<PickerRow> kEvadeAttackDelay;
extern const std::vector<const Matchup*> kMatchups;
// The routines played by the move number (`easyMove`): Noob, Easy.
extern const std::vector<const char*> kMoveNumberRoutines;
}  // namespace tactics

// The faults of every cell of every table that does not read (none when all is well).
std::vector<std::string> UnreadableTacticCells();

}  // namespace vantor
