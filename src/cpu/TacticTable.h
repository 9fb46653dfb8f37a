#pragma once
// The rows of the CPU's tactic tables and the book that holds them. Every cell is a text read by
// TacticCell; a null cell means the table has no row there. The tables are data:
// assets/data/cpu/tactics.json, whose opening comments say how they read.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

template <size_t Columns>
struct LevelTable {
  std::array<std::string, Columns> columns;
  std::vector<LevelRow<Columns>> rows;
};

// An element picker: by the own element, one cell per move set (0 and 1).
struct PickerRow {
  const char* elements;
  const char* set0;
  const char* set1;
};

// Every table of the CPU, by name. The book of the assets folder is read on first use and kept
// for the rest of the program: TacticCell keeps each cell it has read by the address of its text.
class TacticBook {
 public:
  static constexpr const char* kFile = "data/cpu/tactics.json";

  // The book of the assets folder. While its file does not read, an empty book whose one fault
  // says why (logged once), and the file is tried again on the next call.
  static const TacticBook& Get();
  // A book from the file's JSON; what does not read is left out and named in `faults`.
  static std::unique_ptr<TacticBook> FromJson(const nlohmann::json& json);

  LevelTable<6> lv2;
  LevelTable<5> lv3;
  std::map<std::string, std::vector<PickerRow>, std::less<>> pickers;
  std::map<std::string, Matchup, std::less<>> matchups;
  // The routines played by the move number (`easyMove`): Noob, Easy.
  std::map<std::string, const char*, std::less<>> routines;
  std::vector<std::string> faults;

  // Null, or no rows, when the book has no table of that name.
  const Matchup* FindMatchup(std::string_view name) const;
  const std::vector<PickerRow>& Picker(std::string_view name) const;
  const char* Routine(std::string_view name) const;

 private:
  // The texts of the cells, each kept once; the rows point into it.
  std::set<std::string, std::less<>> texts_;

  friend class TacticBookReader;
};

// The faults of the book and of every cell of every table that does not read (none when all is
// well).
std::vector<std::string> UnreadableTacticCells();

}  // namespace vantor
