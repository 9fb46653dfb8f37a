// The text of the CPU's tactic cells: what a cell's text reads into, the faults it refuses, that
// every cell of every table reads, and how the tactic book reads its file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cpu/TacticCell.h"
#include "cpu/TacticTable.h"

namespace vantor {
namespace {

// Reads short cell texts into choices, clauses, tests and actions, and then reads whole tactic
// books built from such texts. The cell tests check the parsed structure and that unreadable text
// gives both no cell and an error message. The book tests look up matchups, routines and pickers
// by name, first in the book the CPU uses and then in a small one written here. That small book is
// changed one piece at a time, to show that a fault is reported by its place while the rest stays
// usable.
TEST(TacticCell, ReadsChoicesClausesTestsAndWindows) {
  struct Case {
    const char* text;
    std::vector<size_t> clausesPerChoice;
  };
  // "then" separates choices and a semicolon separates the clauses within one. A bracketed group
  // counts as a single clause, so the semicolon inside `[hL|hR UpAtk; BasicAtk]` adds nothing and
  // that text has 3 clauses. The last text has 3 before its "then" and 1 after it.
  for (const Case& c : std::vector<Case>{
           {"t<0.2 RandomBasicAtk; t<0.4 Jump; RandomAtk", {3}},
           {"BasicAtk 0-0.1 then Jump 0.3-0.8 then weak dir:=0", {1, 1, 1}},
           {"t<0.1 [hL|hR UpAtk; BasicAtk], go on; t<0.25 MoveToSide; none", {3}},
           {"back [h=0 MoveFront; none]; MoveToSide", {2}},
           {"oL|oR RandomAtk; t<0.4 Jump; MoveToSide then rest", {3, 1}},
       }) {
    SCOPED_TRACE(c.text);
    std::string error;
    std::optional<TacticCell> cell = TacticCell::Read(c.text, error);
    ASSERT_TRUE(cell) << error;
    std::vector<size_t> shape;
    for (const auto& choice : cell->choices) shape.push_back(choice.size());
    EXPECT_EQ(shape, c.clausesPerChoice);
  }

  std::string error;
  std::optional<TacticCell> cell = TacticCell::Read("t<0.1 [hL|hR UpAtk; BasicAtk], go on; Jump 0.4-0.8", error);
  ASSERT_TRUE(cell) << error;
  const TacticClause& first = cell->choices[0][0];
  ASSERT_EQ(first.test.size(), 1u);
  EXPECT_EQ(first.test[0].kind, TacticAtom::Kind::Time);
  EXPECT_TRUE(first.test[0].Compares(0.09f));
  EXPECT_FALSE(first.test[0].Compares(0.1f)) << "thresholds are strict";
  EXPECT_TRUE(first.goOn);
  ASSERT_EQ(first.action.kind, TacticAction::Kind::Nested);
  // The alternatives `hL|hR` become two atoms of the inner clause's test, while the outer clause
  // holds only the time test.
  EXPECT_EQ(first.action.nested->choices[0][0].test.size(), 2u) << "either shield";
  // The second clause has no test, and the window written after its move makes it a timed action
  // from 0.4 to 0.8.
  const TacticAction& timed = cell->choices[0][1].action;
  EXPECT_EQ(timed.kind, TacticAction::Kind::Timed);
  EXPECT_FLOAT_EQ(timed.start, 0.4f);
  EXPECT_FLOAT_EQ(timed.end, 0.8f);
}

TEST(TacticCell, RefusesTextItCannotRead) {
  // Among these are a misspelled move, a threshold that is no number, a test without a move,
  // brackets missing their partner, a window without an end and an empty clause after the last
  // semicolon.
  for (const char* text : {"Jum", "t<x Jump", "t<0.2", "[Jump", "Jump]", "Jump;Roll", "Jump 0.4", "dir:=x",
                           "cpu= Jump", "t<0.2 Jump; ", "speed<3 Jump", ""}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(TacticCell::Read(text, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(TacticCell, EveryTableCellReads) {
  const std::vector<std::string> faults = UnreadableTacticCells();
  // The message is built only when the check fails, so `front()` is never called on an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(TacticBook, TheAssetsBookHoldsEveryRoutineTheCpuPlays) {
  const TacticBook& book = TacticBook::Get();
  // Covers all 25 ordered pairs, an element against itself included, since each pair is looked up
  // under its own name.
  for (const char* own : {"Fire", "Earth", "Air", "Water", "Light"})
    for (const char* other : {"Fire", "Earth", "Air", "Water", "Light"})
      EXPECT_NE(book.FindMatchup(std::string(own) + "Vs" + other), nullptr) << own << " against " << other;
  for (const char* name : {"Hard", "Legend"}) EXPECT_NE(book.FindMatchup(name), nullptr) << name;
  for (const char* name : {"Noob", "Easy"}) EXPECT_NE(book.Routine(name), nullptr) << name;
  for (const char* name : {"GeneralAttack", "FastAttack", "FastAttackFloor", "EvadeAttackDelay", "Lv3Weak"})
    EXPECT_FALSE(book.Picker(name).empty()) << name;
  EXPECT_FALSE(book.lv2.rows.empty());
  EXPECT_FALSE(book.lv3.rows.empty());
  // One matchup can lean on another through `model`, which points to an entry of the same book and
  // is no copy.
  EXPECT_EQ(book.FindMatchup("FireVsEarth")->model, book.FindMatchup("FireVsFire"));
}

TEST(TacticBook, ReadsWhatItCanAndNamesEachFault) {
  const nlohmann::json good = nlohmann::json::parse(R"({
    "texts": { "weak": "UpAtk" },
    "levels": {
      "Lv2": { "columns": ["Fire", "Water", "Earth", "Air", "Light", "Shadow"],
               "rows": [ { "states": "JumpR, JumpL", "every": "RandomAtk 0-0.5" } ] },
      "Lv3": { "columns": ["Air", "Water", "Earth", "Fire", "Light"],
               "rows": [ { "states": "BasicAttack", "byElement": ["Roll", "$weak", null, "Jump", "Block"] } ] }
    },
    "pickers": { "FastAttack": [ ["Air, Water", "BasicAtk", null] ] },
    "matchups": {
      "A": { "special": "Jump", "closeBelow": 9, "rows": [ ["Weak", "$weak", "model", null] ] },
      "B": { "model": "A", "closeThenMiddle": true, "rows": [] }
    },
    "routines": { "Noob": "MoveToSide" }
  })");
  std::unique_ptr<TacticBook> book = TacticBook::FromJson(good);
  EXPECT_TRUE(book->faults.empty()) << book->faults.front();
  ASSERT_EQ(book->lv3.rows.size(), 1u);
  // The Lv3 columns are in their own order, so index 1 is Water. "$weak" is replaced by the named
  // text "UpAtk", and a null in the JSON stays a null cell.
  EXPECT_STREQ(book->lv3.rows[0].byElement[1], "UpAtk");
  EXPECT_EQ(book->lv3.rows[0].byElement[2], nullptr);
  EXPECT_EQ(book->lv3.columns[3], "Fire");
  const Matchup* a = book->FindMatchup("A");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->closeBelow, 9.f);
  EXPECT_FLOAT_EQ(a->farFrom, 15.f) << "a bound not given keeps its default";
  EXPECT_EQ(book->FindMatchup("B")->model, a);
  EXPECT_TRUE(book->FindMatchup("B")->closeThenMiddle);
  // Compares the pointers, not the characters: both uses of "$weak" have to lead to the same
  // stored string.
  EXPECT_EQ(a->rows[0].close, book->lv3.rows[0].byElement[1]) << "one text, kept once";
  EXPECT_EQ(book->Picker("FastAttack").size(), 1u);
  // A picker the book lacks reads as an empty list, whereas a missing matchup is a null pointer
  // that callers have to check.
  EXPECT_TRUE(book->Picker("GeneralAttack").empty());
  EXPECT_EQ(book->FindMatchup("C"), nullptr);

  struct Case {
    const char* change;  // a JSON merge patch on the good book
    const char* fault;   // what the fault names
  };
  for (const Case& c : std::vector<Case>{
           {R"({"matchups": {"B": {"model": "Z"}}})", "matchups/B/model"},
           {R"({"matchups": {"A": {"rows": [["Weak", "$strong", null, null]]}}})", "no text named \"strong\""},
           {R"({"matchups": {"A": {"rows": [["Weak", "UpAtk"]]}}})", "matchups/A/rows/0"},
           {R"({"matchups": {"A": {"closeBelow": "near"}}})", "matchups/A/closeBelow"},
           {R"({"levels": {"Lv2": {"columns": ["Fire"]}}})", "levels/Lv2/columns"},
           {R"({"levels": {"Lv3": {"rows": [{"every": "Jump"}]}}})", "levels/Lv3/rows/0"},
           {R"({"pickers": {"FastAttack": [[null, "Jump", "Jump"]]}})", "pickers/FastAttack/0"},
           {R"({"routines": {"Noob": 3}})", "routines/Noob"},
           {R"({"matchups": null})", "matchups"},
       }) {
    SCOPED_TRACE(c.change);
    nlohmann::json changed = good;
    // A merge patch joins objects key by key but replaces an array whole, and null removes the
    // key. The last case therefore tests a book with no matchups at all.
    changed.merge_patch(nlohmann::json::parse(c.change));
    // Replacing the book destroys the previous one, so `a` and other pointers taken from it must
    // not be used from here on.
    book = TacticBook::FromJson(changed);
    // Exactly one fault is allowed: a broken entry must not set off further ones elsewhere. The
    // message guards against an empty list because the count may be wrong by being zero.
    ASSERT_EQ(book->faults.size(), 1u) << (book->faults.empty() ? "" : book->faults.back());
    EXPECT_NE(book->faults[0].find(c.fault), std::string::npos) << book->faults[0];
  }
  // What reads stays when another part does not.
  nlohmann::json broken = good;
  // Only the rows of "A" are spoiled. The routine has to survive, and "B" has to remain and still
  // point to whatever the book returns for "A".
  broken["matchups"]["A"]["rows"] = "none";
  book = TacticBook::FromJson(broken);
  EXPECT_EQ(book->Routine("Noob"), std::string("MoveToSide"));
  EXPECT_EQ(book->FindMatchup("B")->model, book->FindMatchup("A"));
}

}  // namespace
}  // namespace vantor
