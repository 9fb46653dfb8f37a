/*
 * Turns the text of a tactic cell into choices, clauses, tests and actions by recursive descent.
 * Reader moves one position, `at_`, through the text; a fault at any depth unwinds the whole read,
 * so no half-read cell comes out. A bracketed cell goes through the same steps as the outer one.
 * TacticCell::Of puts a cache in front of TacticCell::Read.
 */
#include "cpu/TacticCell.h"

#include <cctype>
#include <charconv>
#include <unordered_map>
#include <utility>

#include "cpu/AI.h"
#include "engine/core/Log.h"

namespace vantor {
namespace {

using Move = void (AI::*)();

// An unknown name gives null, which Action reports as a fault; a further AI move can be used in
// the tables only once it is listed here.
Move MoveNamed(std::string_view name) {
  static const std::unordered_map<std::string_view, Move> kMoves = {
      {"BasicAtk", &AI::BasicAtk},
      {"UpAtk", &AI::UpAtk},
      {"DownAtk", &AI::DownAtk},
      {"SideAtkL", &AI::SideAtkL},
      {"SideAtkR", &AI::SideAtkR},
      {"Roll", &AI::Roll},
      {"BackFlip", &AI::BackFlip},
      {"Jump", &AI::Jump},
      {"Block", &AI::Block},
      {"MoveFront", &AI::MoveFront},
      {"MoveToSide", &AI::MoveToSide},
      {"EvadeAttack", &AI::EvadeAttack},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay},
      {"RandomAtk", &AI::RandomAtk},
      {"RandomAtk2", &AI::RandomAtk2},
      {"RandomAtkFront", &AI::RandomAtkFront},
      {"RandomAtkButDownAtk", &AI::RandomAtkButDownAtk},
      {"RandomAtkSide", &AI::RandomAtkSide},
      {"RandomAtkStrong", &AI::RandomAtkStrong},
      {"RandomSideOrBasic", &AI::RandomSideOrBasic},
      {"RandomSideOrUpAtk", &AI::RandomSideOrUpAtk},
      {"RandomSideOrDownAtk", &AI::RandomSideOrDownAtk},
      {"RandomBasicAtk", &AI::RandomBasicAtk},
      {"FastAttack", &AI::FastAttack},
      {"FastAttackFloor", &AI::FastAttackFloor},
  };
  auto it = kMoves.find(name);
  return it == kMoves.end() ? nullptr : it->second;
}

// The whole text has to be the number: "0.5" reads, while "0.5x", "+1" and an empty text do not.
bool ReadNumber(std::string_view text, float& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A recursive reader over the text; `error` names the first fault and where it is.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Stops at the first text that is neither "; " nor " then ", without judging it: a nested cell
  // has to end at its "]" and the outermost at the end of the text, which the caller checks.
  // "Roll; Jump then Block" gives two choices, the first with two clauses.
  std::optional<TacticCell> Cell() {
    TacticCell cell;
    do {
      cell.choices.emplace_back();
      do {
        std::optional<TacticClause> clause = Clause();
        if (!clause) return std::nullopt;
        cell.choices.back().push_back(std::move(*clause));
      } while (Take("; "));
    } while (Take(" then "));
    return cell;
  }

  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(std::string_view token) {
    if (text_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    return true;
  }
  // The first fault stays, since callers further out may report their own on the way back.
  // Returning false lets a bool step end with `return Fail(...)`.
  bool Fail(std::string_view why) {
    if (error_.empty()) error_ = std::string(why) + " at " + std::to_string(at_) + " of \"" + std::string(text_) + "\"";
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  std::string_view Word() {
    size_t end = at_;
    while (end < text_.size() && std::string_view(" ;,[]").find(text_[end]) == std::string_view::npos) ++end;
    std::string_view word = text_.substr(at_, end - at_);
    at_ = end;
    return word;
  }

  // "dir:=1" holds an '=' like a comparison but is an action, so it is ruled out before the signs
  // are looked for.
  static bool IsTest(std::string_view word) {
    if (word.starts_with("dir:=")) return false;
    if (word.find_first_of("<>=!|") != std::string_view::npos) return true;
    for (std::string_view flag : {"hL", "hR", "oL", "oR", "weak", "back", "mirror"})
      if (word == flag) return true;
    return false;
  }

  std::optional<TacticClause> Clause() {
    TacticClause clause;
    const size_t start = at_;
    std::string_view word = Word();
    if (IsTest(word)) {
      if (!Test(word, clause.test) || !Take(" ")) {
        Fail("a test must be followed by a blank and an action");
        return std::nullopt;
      }
    } else {
      // The word was no test, so the position goes back and Action reads it again from its start.
      at_ = start;
    }
    if (!Action(clause.action)) return std::nullopt;
    clause.goOn = Take(", go on");
    return clause;
  }

  bool Test(std::string_view word, std::vector<TacticAtom>& atoms) {
    while (true) {
      const size_t bar = word.find('|');
      TacticAtom atom;
      if (!Atom(word.substr(0, bar), atom)) return false;
      atoms.push_back(std::move(atom));
      if (bar == std::string_view::npos) return true;
      word.remove_prefix(bar + 1);
    }
  }

  bool Atom(std::string_view word, TacticAtom& atom) {
    using K = TacticAtom::Kind;
    static const std::pair<std::string_view, K> kFlags[] = {
        {"hL", K::OpponentLeftShield}, {"hR", K::OpponentRightShield}, {"oL", K::OwnLeftShield},
        {"oR", K::OwnRightShield},     {"weak", K::Weak},              {"back", K::Backing},
        {"mirror", K::Mirrored},
    };
    for (const auto& [name, kind] : kFlags)
      if (word == name) {
        atom.kind = kind;
        return true;
      }
    for (const auto& [prefix, kind] : {std::pair{"cpu=", K::CpuElement}, std::pair{"state=", K::State}}) {
      std::string_view p(prefix);
      if (word.starts_with(p)) {
        atom.kind = kind;
        atom.name = std::string(word.substr(p.size()));
        return !atom.name.empty() || Fail("a name is missing");
      }
    }
    static const std::pair<std::string_view, K> kReadings[] = {
        {"dir", K::Direction}, {"set", K::MoveSet}, {"move", K::EasyMove},
        {"t", K::Time},        {"d", K::Distance},  {"h", K::Horizontal},
    };
    // Two-character signs come before their one-character beginnings: with "<" first, "d<=2" would
    // leave "=2" as the number and fail.
    static const std::pair<std::string_view, TacticAtom::Compare> kCompares[] = {
        {"<=", TacticAtom::Compare::LessOrEqual}, {">=", TacticAtom::Compare::GreaterOrEqual},
        {"!=", TacticAtom::Compare::NotEqual},    {"<", TacticAtom::Compare::Less},
        {">", TacticAtom::Compare::Greater},      {"=", TacticAtom::Compare::Equal},
    };
    for (const auto& [reading, kind] : kReadings) {
      if (!word.starts_with(reading)) continue;
      std::string_view rest = word.substr(reading.size());
      for (const auto& [sign, compare] : kCompares) {
        if (!rest.starts_with(sign)) continue;
        atom.kind = kind;
        atom.compare = compare;
        return ReadNumber(rest.substr(sign.size()), atom.value) || Fail("a number is expected");
      }
    }
    return Fail("unknown test");
  }

  bool Action(TacticAction& action) {
    if (Take("[")) {
      std::optional<TacticCell> nested = Cell();
      if (!nested) return false;
      if (!Take("]")) return Fail("']' expected");
      action.kind = TacticAction::Kind::Nested;
      // A cell holds actions and an action may hold a cell, so the inner one sits behind a
      // pointer; copies of the action share it.
      action.nested = std::make_shared<const TacticCell>(std::move(*nested));
      return true;
    }
    std::string_view word = Word();
    if (word == "none") {
      action.kind = TacticAction::Kind::Nothing;
      return true;
    }
    if (word == "rest") {
      action.kind = TacticAction::Kind::Rest;
      return true;
    }
    if (word.starts_with("dir:=")) {
      float value = 0.f;
      if (!ReadNumber(word.substr(5), value)) return Fail("a direction is expected");
      action.kind = TacticAction::Kind::SetDirection;
      action.direction = static_cast<int>(value);
      return true;
    }
    action.move = MoveNamed(word);
    if (!action.move) return Fail("unknown move '" + std::string(word) + "'");
    action.kind = TacticAction::Kind::Move;
    // A window: " start-end".
    if (at_ + 1 < text_.size() && text_[at_] == ' ' && (std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))) {
      ++at_;
      std::string_view window = Word();
      // The first dash splits the window: "Roll 0.2-0.6" gives start 0.2 and end 0.6. A start with
      // a minus sign would leave nothing before the dash and is refused.
      const size_t dash = window.find('-');
      if (dash == std::string_view::npos || !ReadNumber(window.substr(0, dash), action.start) ||
          !ReadNumber(window.substr(dash + 1), action.end))
        return Fail("a window 'start-end' is expected");
      action.kind = TacticAction::Kind::Timed;
    }
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

// The reading stands on the left and `value` on the right: "d<2" holds for 1.5 and not for 2.
// Equal and NotEqual compare exactly, without a tolerance.
bool TacticAtom::Compares(float reading) const {
  switch (compare) {
    case Compare::Less: return reading < value;
    case Compare::LessOrEqual: return reading <= value;
    case Compare::Greater: return reading > value;
    case Compare::GreaterOrEqual: return reading >= value;
    case Compare::Equal: return reading == value;
    case Compare::NotEqual: return reading != value;
  }
  return false;
}

std::optional<TacticCell> TacticCell::Read(std::string_view text, std::string& error) {
  Reader reader(text);
  std::optional<TacticCell> cell = reader.Cell();
  // Cell stops quietly at text it cannot continue with, such as a stray "]", so a read that ends
  // early has to be turned into a fault here.
  if (cell && !reader.AtEnd()) {
    reader.Fail("unexpected text");
    cell.reset();
  }
  if (!cell) error = reader.error();
  return cell;
}

// `text` must not be null, so an absent table cell has to be ruled out before the call. The
// returned reference stays good as further cells are added, since unordered_map does not move its
// elements.
const TacticCell& TacticCell::Of(const char* text) {
  // Keyed by the address of the table's text: the tactic book, which holds every text, lives as
  // long as the program.
  static std::unordered_map<const char*, TacticCell> cells;
  auto it = cells.find(text);
  if (it != cells.end()) return it->second;
  std::string error;
  std::optional<TacticCell> cell = Read(text, error);
  if (!cell) engine::Log::Error("CPU tactics: " + error);
  // A text that fails is stored as an empty cell, so later calls find it and do not read or log it
  // again.
  return cells.emplace(text, cell ? std::move(*cell) : TacticCell{}).first->second;
}

// Compares whole names split at a comma and a blank: in "RightAttack, LeftAttack" the name
// "LeftAttack" is found and "Attack" is not. An empty list holds no name.
bool TacticNamesHold(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const size_t comma = list.find(", ");
    if (list.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 2);
  }
  return false;
}

}  // namespace vantor
