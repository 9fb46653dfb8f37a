#pragma once
// One cell of the CPU's tactic tables: a short text that says which moves answer the opponent,
// read once into the form below and played by the AI (AITactics.cpp).
//
// The text reads like the tables it comes from:
//   cell   := choice { " then " choice }        every choice runs, in the order written
//   choice := clause { "; " clause }             the first clause whose test holds acts
//   clause := [ test " " ] action [ ", go on" ]  ", go on": the next clause is tried as well
//   test   := atom { "|" atom }                  holds when any of its atoms holds
//   action := Move [ " " start "-" end ]         a move; with a window it runs only while the
//                                                opponent's state is strictly inside the window
//           | "none"                             no move
//           | "dir:=" n                          the walking direction becomes n
//           | "[" cell "]"                       a nested cell
//           | "rest"                             what the band does when no state row applies
// Atoms:
//   t, d, dir, set, move, h compared with <, <=, >, >=, =, != and a number: the opponent state's
//     normalized time, the distance to the opponent, the walking direction, the own move set
//     (the "BasicAttack" integer), the own `easyMove`, the opponent's "Horizontal";
//   hL, hR / oL, oR: the opponent's / the own left or right side water shield is out;
//   weak: the opponent's "Weak" flag; back: the opponent walks backwards ("Movement" with its
//   "Vertical" below 0); mirror: the own fighter side-attacks the other way round;
//   cpu=Element: the own element; state=Name: the opponent's current state.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class AI;

struct TacticAtom {
  enum class Kind { Time, Distance, Direction, MoveSet, EasyMove, Horizontal, OpponentLeftShield,
                    OpponentRightShield, OwnLeftShield, OwnRightShield, Weak, Backing, Mirrored, CpuElement,
                    State };
  enum class Compare { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };
  Kind kind = Kind::Time;
  Compare compare = Compare::Less;
  float value = 0.f;
  std::string name;  // the element or state of CpuElement and State

  bool Compares(float reading) const;
};

struct TacticCell;

struct TacticAction {
  enum class Kind { Move, Timed, SetDirection, Nothing, Nested, Rest };
  Kind kind = Kind::Nothing;
  void (AI::*move)() = nullptr;
  float start = 0.f;
  float end = 0.f;
  int direction = 0;
  std::shared_ptr<const TacticCell> nested;
};

struct TacticClause {
  std::vector<TacticAtom> test;  // empty: always holds
  TacticAction action;
  bool goOn = false;
};

struct TacticCell {
  std::vector<std::vector<TacticClause>> choices;

  // The cell of `text`, or nothing with `error` set.
  static std::optional<TacticCell> Read(std::string_view text, std::string& error);
  // The cell of a table's text, read on first use and kept; a text that does not read logs an
  // error once and plays as no move.
  static const TacticCell& Of(const char* text);
};

// The names in a table's list of states or elements ("RightAttack, LeftAttack").
bool TacticNamesHold(std::string_view list, std::string_view name);

}  // namespace vantor
