// The player of the tactic tables: the tests a cell reads, its actions, the frame every matchup
// routine shares (clearing the controls, the special, the distance bands, the edge escape, the
// state rows, the weak row and the fallback) and the element pickers' lookup.
#include "attacks/ClassicShields.h"
#include "cpu/AI.h"
#include "cpu/TacticCell.h"
#include "cpu/TacticTable.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

// PlayBand's edge escape applies only strictly beyond this distance from the centre; at exactly 20
// the fighter stays with its band.
constexpr float kMatchupEdge = 20.f;
// Indexed by the band number PlayMatchup works out: 0 close, 1 middle, 2 far. The order here and
// the numbers there must change together.
constexpr const char* MatchupRow::*kBands[3] = {&MatchupRow::close, &MatchupRow::middle, &MatchupRow::far};

// These two names label special rows of a table, not opponent states. PlayBand keeps a state with
// such a name away from the state lookup, so those rows are reached only through its `rest` step.
bool IsOtherRow(std::string_view states) { return states == "Weak" || states == "fallback"; }

}  // namespace

// A negative side asks for the left shield, any other value for the right. A null fighter, or one
// without the controller, counts as having no shield out.
bool AI::SideShieldOut(const engine::Object* fighter, int side) {
  const auto* shields = fighter ? fighter->GetComponent<WaterShieldController>() : nullptr;
  if (!shields) return false;
  return side < 0 ? shields->LeftShieldOn : shields->RightShieldOn;
}

// Without a state machine the value reads as 0, so a cell's comparison that accepts 0 holds then.
float AI::OpponentFloat(std::string_view name) const {
  engine::StateMachine* a = OpponentAnim();
  return a ? a->GetFloat(name) : 0.f;
}

// Numeric kinds leave the comparison to the atom itself, with whole numbers turned into floats
// first; the others are plain yes or no tests. A kind without a case here does not hold.
bool AI::Holds(const TacticAtom& atom) const {
  using K = TacticAtom::Kind;
  switch (atom.kind) {
    case K::Time: return atom.Compares(OpponentTime());
    case K::Distance: return atom.Compares(DistanceFromPlayer());
    case K::Direction: return atom.Compares(static_cast<float>(direction));
    case K::MoveSet: return atom.Compares(static_cast<float>(MoveSet()));
    case K::EasyMove: return atom.Compares(static_cast<float>(easyMove));
    case K::Horizontal: return atom.Compares(OpponentFloat("Horizontal"));
    case K::OpponentLeftShield: return SideShieldOut(Opponent(), -1);
    case K::OpponentRightShield: return SideShieldOut(Opponent(), 1);
    case K::OwnLeftShield: return SideShieldOut(&object(), -1);
    case K::OwnRightShield: return SideShieldOut(&object(), 1);
    case K::Weak: return OpponentFlag("Weak");
    case K::Backing: return OpponentIn("Movement") && OpponentFloat("Vertical") < 0.f;
    case K::Mirrored: return object().name == "Diana(Clone)" || object().name == "Aura(Clone)";
    case K::CpuElement: return cpuElement == atom.name;
    case K::State: return OpponentIn(atom.name);
  }
  return false;
}

// Plays each choice of the cell in order. Within a choice the first clause whose test holds acts
// and ends that choice, unless it is marked goOn. With three clauses that all hold and goOn on the
// first alone, the first and second act and the third is not tried.
void AI::Play(const TacticCell& cell, const std::function<void()>& rest) {
  for (const std::vector<TacticClause>& choice : cell.choices) {
    for (const TacticClause& clause : choice) {
      // An empty test holds. Otherwise the atoms are alternatives: one that holds is enough, and
      // the || then skips the atoms after it.
      bool holds = clause.test.empty();
      for (const TacticAtom& atom : clause.test) holds = holds || Holds(atom);
      if (!holds) continue;
      const TacticAction& a = clause.action;
      switch (a.kind) {
        case TacticAction::Kind::Move: (this->*a.move)(); break;
        case TacticAction::Kind::Timed: Timed(a.move, a.start, a.end); break;
        case TacticAction::Kind::SetDirection: direction = a.direction; break;
        case TacticAction::Kind::Nothing: break;
        // The nested cell gets the same `rest`, so a Rest action inside it still reaches the
        // matchup's weak or fallback row.
        case TacticAction::Kind::Nested: Play(*a.nested, rest); break;
        case TacticAction::Kind::Rest:
          // Cells played outside a matchup band, such as a picker's or the special, come without a
          // `rest`, and the action then does nothing.
          if (rest) rest();
          break;
      }
      // Leaves this choice only; the next choice of the cell is still played.
      if (!clause.goOn) break;
    }
  }
}

void AI::Play(const char* text) {
  if (text) Play(TacticCell::Of(text));
}

void AI::PlayMatchup(std::string_view name) {
  if (const Matchup* matchup = TacticBook::Get().FindMatchup(name)) PlayMatchup(*matchup);
}

// True means the jump was made, and PlayBand then drops the band's own cell.
bool AI::EdgeEscape() {
  if (DistanceFromCenter() <= kMatchupEdge || !IsCenterOnFront()) return false;
  Jump();
  return true;
}

void AI::PlayMatchup(const Matchup& matchup) {
  const bool special = matchup.special && OpponentIn("Special");
  // The controls are cleared before anything is played, except when a special is due and the table
  // wants it played on the controls as they stand.
  if (!(special && matchup.specialBeforeRestore)) restore();
  if (special) {
    Play(matchup.special);
    return;
  }
  const float d = DistanceFromPlayer();
  // With closeBelow 5 and farFrom 12, a distance of 4.9 gives band 0, 5 gives band 1 and 12 gives
  // band 2.
  const int band = d < matchup.closeBelow ? 0 : d < matchup.farFrom ? 1 : 2;
  PlayBand(matchup, band);
  // The middle band is played on top of the close one, even when the close band ended in an edge
  // escape.
  if (band == 0 && matchup.closeThenMiddle) PlayBand(matchup, 1);
}

void AI::PlayBand(const Matchup& matchup, int band) {
  // The far band has no edge escape.
  const bool edgeEscape = band == 0 ? matchup.closeEdgeEscape : band == 1 && matchup.middleEdgeEscape;
  if (edgeEscape && EdgeEscape()) return;
  // The band's cell of the row for `name` (a state, "Weak" or "fallback"); null: no row.
  auto cellIn = [band](const Matchup& table, std::string_view name) -> const char* {
    // The first row that lists the name decides, even if its cell for this band is null.
    for (const MatchupRow& row : table.rows)
      if (TacticNamesHold(row.states, name)) return row.*kBands[band];
    return nullptr;
  };
  auto cellOf = [&](std::string_view name) {
    const char* cell = cellIn(matchup, name);
    // The word "model" borrows the cell for the same name and band from the model table. This goes
    // one step deep: the borrowed cell is not looked up again.
    if (cell && matchup.model && std::string_view(cell) == "model") cell = cellIn(*matchup.model, name);
    return cell;
  };
  auto rest = [&] {
    // The weak row goes first while the opponent is weak; without a cell there, the fallback is
    // used.
    const char* cell = OpponentFlag("Weak") ? cellOf("Weak") : nullptr;
    if (!cell) cell = cellOf("fallback");
    if (cell) Play(TacticCell::Of(cell));
  };
  const std::string state = OpponentState();
  // A state without a row, or with a null cell in this band, goes straight to `rest`.
  if (const char* cell = IsOtherRow(state) ? nullptr : cellOf(state)) {
    Play(TacticCell::Of(cell), rest);
    return;
  }
  rest();
}

// The first row that lists the CPU's element decides: a null cell for the current move set plays
// nothing, and later rows are not tried. Move sets other than 0 and 1 have no column.
void AI::PlayPicker(std::string_view name) {
  const std::vector<PickerRow>& rows = TacticBook::Get().Picker(name);
  Machine();
  const int set = MoveSet();
  if (set != 0 && set != 1) return;
  for (const PickerRow& row : rows) {
    if (!TacticNamesHold(row.elements, cpuElement)) continue;
    if (const char* cell = set == 0 ? row.set0 : row.set1) Play(cell);
    return;
  }
}

}  // namespace vantor

namespace vantor {

// Starts from a copy of the faults the book already holds and adds the error of each cell text
// that cannot be read, so an empty result means none was found.
std::vector<std::string> UnreadableTacticCells() {
  const TacticBook& book = TacticBook::Get();
  std::vector<std::string> faults = book.faults;
  auto check = [&](const char* text) {
    std::string error;
    if (text && !TacticCell::Read(text, error)) faults.push_back(error);
  };
  auto checkLevel = [&](const auto& table) {
    for (const auto& row : table.rows) {
      check(row.every);
      for (const char* cell : row.byElement) check(cell);
    }
  };
  checkLevel(book.lv2);
  checkLevel(book.lv3);
  for (const auto& [name, rows] : book.pickers)
    for (const PickerRow& row : rows) {
      check(row.set0);
      check(row.set1);
    }
  for (const auto& [name, matchup] : book.matchups) {
    check(matchup.special);
    for (const MatchupRow& row : matchup.rows)
      for (const char* cell : {row.close, row.middle, row.far})
        if (!matchup.model || !cell || std::string_view(cell) != "model") check(cell);
  }
  for (const auto& [name, cell] : book.routines) check(cell);
  return faults;
}

}  // namespace vantor
