// The text of the CPU's tactic cells: what a cell's text reads into, the faults it refuses, and
// that every cell of every table reads.
#include <gtest/gtest.h>

#include "cpu/TacticCell.h"
#include "cpu/TacticTable.h"

namespace vantor {
namespace {

TEST(TacticCell, ReadsChoicesClausesTestsAndWindows) {
  struct Case {
    const char* text;
    std::vector<size_t> clausesPerChoice;
  };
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
  EXPECT_EQ(first.action.nested->choices[0][0].test.size(), 2u) << "either shield";
  const TacticAction& timed = cell->choices[0][1].action;
  EXPECT_EQ(timed.kind, TacticAction::Kind::Timed);
  EXPECT_FLOAT_EQ(timed.start, 0.4f);
  EXPECT_FLOAT_EQ(timed.end, 0.8f);
}

TEST(TacticCell, RefusesTextItCannotRead) {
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
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
}  // namespace vantor
