// The tournament roster on the board scene: the player's fighter first ("?" drawn and stored
// back, an unknown name never adding a thirteenth entry), the twelve fighters once each, the order
// saved in the tournament state and reused on the next visit, and each slot's icon and name.
#include "frontend/CharactersTournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/BootFixture.h"
#include "core/PlayerCheckpointsProgress.h"
#include "core/TournamentController.h"
#include "core/TournamentManager.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor::testing {
namespace {

// Boots the game and selects tournament mode before any board is opened. Each OpenBoard call
// stands for one visit, and the saved order outlives it in TournamentController.
class Roster : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    Boot();
    runtime.Step(kFrame);
    SystemManager::i->mode = GameMode::Tournament;
  }
  void OpenBoard() {
    ASSERT_TRUE(scenes().LoadScene(6));
    runtime.Step(kFrame);
    ASSERT_TRUE(CharactersTournament::i);
  }
  // Takes a copy, so sorting leaves the caller's order as it was.
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  static const std::vector<std::string>& saved() { return TournamentController::i->characters; }
};

TEST_F(Roster, ThePlayersFighterComesFirstAndEveryFighterOnce) {
  struct Case {
    const char* stored;
    const char* first;  // nullptr: any fighter but "?"
  };
  const std::vector<Case> cases = {{"Maya", "Maya"}, {"Sora", "Sora"}, {"?", nullptr}, {"Bob", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A fixed seed makes the draws for "?" and the unknown name repeat from run to run.
    engine::Random::Seed(3);
    // Without the reset, the second case would reuse the order saved by the first and ignore its
    // stored name.
    TournamentController::i->Reset();
    engine::Settings::SetString("Character", c.stored);
    OpenBoard();
    const std::vector<std::string>& order = CharactersTournament::i->characters;
    ASSERT_EQ(order.size(), 12u);
    // With both sides sorted, a missing, doubled or foreign name shows up as a difference whatever
    // the shuffle did.
    EXPECT_EQ(Sorted(order), Sorted(CharactersTournament::Fighters()));
    EXPECT_EQ(saved(), order);
    if (c.first) {
      EXPECT_EQ(order[0], c.first);
    }
    EXPECT_NE(order[0], "?");
    EXPECT_EQ(engine::Settings::GetString("Character"), order[0]) << "stored back";
  }
}

TEST_F(Roster, TheOrderIsShuffledPerTournamentAndReusedOnTheNextVisit) {
  engine::Settings::SetString("Character", "Ren");
  engine::Random::Seed(5);
  OpenBoard();
  // A copy is needed, because saved() returns a reference that would follow later changes.
  const std::vector<std::string> first = saved();
  // The player's fighter is removed from both lists, so moving it to the front does not pass for a
  // shuffle; only the order of the other eleven is compared.
  std::vector<std::string> rest(first.begin() + 1, first.end());
  std::vector<std::string> rosterRest = CharactersTournament::Fighters();
  rosterRest.erase(std::find(rosterRest.begin(), rosterRest.end(), "Ren"));
  EXPECT_NE(rest, rosterRest) << "shuffled";

  // Next visit of the same tournament: same bracket, no new draw, "Character" left alone.
  engine::Settings::SetString("Character", "?");
  // With another seed a second draw would very likely give another order, so equality points to
  // reuse.
  engine::Random::Seed(99);
  OpenBoard();
  EXPECT_EQ(CharactersTournament::i->characters, first);
  EXPECT_EQ(saved(), first);
  EXPECT_EQ(engine::Settings::GetString("Character"), "?");

  // A new tournament (the state reset) draws again.
  TournamentController::i->Reset();
  engine::Settings::SetString("Character", "Ren");
  OpenBoard();
  EXPECT_EQ(saved()[0], "Ren");
  // "Ren" leads both orders, so the difference has to lie among the other eleven.
  EXPECT_NE(saved(), first);
}

TEST_F(Roster, EachSlotGetsItsFightersIconAndNameAndTheOthersStayHidden) {
  engine::Settings::SetString("Character", "Agata");
  OpenBoard();
  const std::vector<std::string>& order = CharactersTournament::i->characters;
  auto& slots = CharactersTournament::i->players;
  // Must stop the test on a mismatch, as the loops below index `order` by slot number.
  ASSERT_EQ(slots.size(), 8u) << "eight slots for twelve fighters";
  for (size_t k = 0; k < slots.size(); ++k) {
    SCOPED_TRACE(order[k]);
    EXPECT_EQ(slots[k]->playerName, order[k]);
    // The fighter's name doubles as the tag of its icon object.
    engine::Object* icon = runtime.FindWithTag(order[k]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform().parent(), &slots[k]->transform());
    EXPECT_TRUE(icon->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_EQ(icon->transform().position(), slots[k]->transform().position()) << "the icon sits on its marker";
  }
  // Entries 8 to 11 have no slot: their icons still exist in the scene, with image and text
  // switched off.
  for (size_t k = slots.size(); k < order.size(); ++k) {
    SCOPED_TRACE(order[k]);
    engine::Object* icon = runtime.FindWithTag(order[k]);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_FALSE(icon->GetComponent<engine::ui::Text>()->enabled());
  }
}

}  // namespace
}  // namespace vantor::testing
