// The battle registry's LAN lookups and distance, and the side markers that give a fighter its
// layer, tag and handle on its first frame whatever its template had.
#include <gtest/gtest.h>

#include <vector>

#include "core/BattleFixture.h"
#include "core/BattleSceneSingleton.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

namespace vantor::testing {
namespace {

// Checks the battle registry and the side markers on a bare runtime, then the special button in a
// fully opened battle. The registry and the markers publish themselves through static handles that
// outlive a single test, so objects are destroyed at the end of each one. Lookups are tried before
// and after the player list is filled, and the markers before and after their first frame. The
// button test opens one battle for each pairing of fighter and settings key.
constexpr float kFrame = 1.f / 60.f;

class BattleRegistry : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  void TearDown() override { runtime.DestroyAllImmediately(); }
  engine::Runtime runtime;
};

TEST_F(BattleRegistry, LanOpponentAndMainCharacterByPlayerId) {
  auto* registry = runtime.CreateObject("Registry")->AddComponent<BattleSceneSingleton>();
  EXPECT_EQ(BattleSceneSingleton::i.get(), registry);
  engine::Object* p0 = runtime.CreateObject("P0");
  engine::Object* p1 = runtime.CreateObject("P1");
  EXPECT_EQ(registry->GetOpponent(0), nullptr) << "no players yet";
  // A player's id is its index in this list, so p0 has id 0 and p1 has id 1.
  registry->players = {p0, p1};
  registry->MainCharacter = p1;
  struct Case {
    int id;
    engine::Object* opponent;
    bool main;
  };
  // The expected opponent is the first player whose index differs from the id. Id 0 skips p0 and
  // gives p1; ids 1, 5 and -1 all stop at p0. An id outside the list is thus not an error, but it
  // is never the main character.
  for (const Case& c : std::vector<Case>{{0, p1, false}, {1, p0, true}, {5, p0, false}, {-1, p0, false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(registry->GetOpponent(c.id), c.opponent);
    EXPECT_EQ(registry->IsMainCharacter(c.id), c.main);
  }
  registry->Opponent = p0;
  // The points (3, 0, 0) and (0, 4, 0) are the square root of 9 + 16 apart, which is 5.
  p0->transform().SetPosition({3.f, 0.f, 0.f});
  p1->transform().SetPosition({0.f, 4.f, 0.f});
  EXPECT_FLOAT_EQ(registry->DistanceBetweenPlayers(), 5.f);

  // A later registry replaces the earlier one; destroying it clears the handle.
  auto* later = runtime.CreateObject("Registry2")->AddComponent<BattleSceneSingleton>();
  EXPECT_EQ(BattleSceneSingleton::i.get(), later);
  // The first registry still exists at this point. The handle becomes empty all the same and does
  // not go back to it.
  runtime.DestroyImmediately(&later->object());
  EXPECT_FALSE(BattleSceneSingleton::i);
}

TEST_F(BattleRegistry, SideMarkersSetLayerTagAndHandleOnTheFirstFrame) {
  struct Case {
    bool host;
    int layer;
    const char* tag;
  };
  for (const Case& c : std::vector<Case>{{true, 9, "HostPlayer"}, {false, 8, "GuestPlayer"}}) {
    SCOPED_TRACE(c.tag);
    engine::Object* fighter = runtime.CreateObject("Fighter");
    // Layer 3 and this tag match neither side, so the values seen after the frame can only have
    // been written by the marker.
    fighter->layer = 3;
    fighter->tag = "Untagged";
    // Reads the static handle anew on every call, so the same lambda shows it empty, set and empty
    // again. The casts give both marker types a common pointer type.
    auto handle = [&]() -> engine::Component* {
      return c.host ? static_cast<engine::Component*>(HostPlayer::hostPlayer.get())
                    : static_cast<engine::Component*>(GuestPlayer::guestPlayer.get());
    };
    if (c.host)
      fighter->AddComponent<HostPlayer>();
    else
      fighter->AddComponent<GuestPlayer>();
    EXPECT_EQ(fighter->layer, 3) << "the marker waits for its first frame";
    EXPECT_EQ(handle(), nullptr);
    runtime.Step(kFrame);
    EXPECT_EQ(fighter->layer, c.layer);
    EXPECT_EQ(fighter->tag, c.tag);
    ASSERT_NE(handle(), nullptr);
    EXPECT_EQ(&handle()->object(), fighter);
    // This destruction takes effect with the next frame, hence the step before the handle is
    // checked. It also removes the fighter before the next case begins.
    runtime.Destroy(fighter);
    runtime.Step(kFrame);
    EXPECT_EQ(handle(), nullptr);
  }
}

class BattleSpecialButton : public BattleFixture {};

TEST_F(BattleSpecialButton, ShownForFightersWhoseSettingsKeyExists) {
  struct Case {
    const char* character;
    const char* key;  // stored before the battle; null: none
    bool shown;
  };
  // The key need not be the fighter's own name: Amon needs "Rina" and Vinea needs "Eliot", while
  // Dante needs "Dante". The "Aura" rows show that having some other key stored is not enough.
  const std::vector<Case> cases = {{"Amon", "Rina", true},   {"Amon", "Aura", false}, {"Vinea", "Eliot", true},
                                   {"Dante", "Dante", true}, {"Raven", "Aura", false}, {"Sora", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    engine::Settings::DeleteAll();
    engine::Settings::SetString("Character", c.character);
    if (c.key) engine::Settings::SetInt(c.key, 1);
    OpenBattle(GameMode::SinglePlayer);
    runtime.Step(kFrame);
    engine::Object* button = GameController::i->SpecialButton.get();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->activeSelf());
    // EnableSpecial decides by the stored key, so without it the call leaves the button hidden.
    // DisableSpecial has to end with a hidden button in both cases.
    GameController::i->EnableSpecial();
    EXPECT_EQ(button->activeSelf(), c.shown);
    GameController::i->DisableSpecial();
    EXPECT_FALSE(button->activeSelf());
  }
}

}  // namespace
}  // namespace vantor::testing
