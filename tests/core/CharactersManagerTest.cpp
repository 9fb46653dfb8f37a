// The roster: its order and names, the random pick that never repeats the last one, the names the
// selection screens show and the first instance winning.
#include "core/CharactersManager.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace vantor {
namespace {

// Drives one CharactersManager inside a real Runtime and checks the roster lists, the picks that
// RemoveRandom returns and the static lookups by name. SetUp seeds the random generator and steps
// one frame, because that frame fills the lists and sets the static instance `i`. RemoveRandom
// stores its result in lastCharacter and the next random pick avoids that name, so tests that want
// an unrestricted draw clear the field first. The last test steps further frames to see a second
// roster give way and a new one take over after the first is destroyed.
class CoreRoster : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::Seed(1234);
    roster = runtime.CreateObject("Roster")->AddComponent<CharactersManager>();
    runtime.Step(1.f / 60.f);  // first frame: registers and fills the lists
  }
  engine::Runtime runtime;
  CharactersManager* roster = nullptr;
};

TEST_F(CoreRoster, FirstFrameRegistersAndFillsTheRosterInOrder) {
  EXPECT_EQ(CharactersManager::i.get(), roster);
  const std::vector<std::string> expected = {"Sora", "Vinea", "Diana", "Amon",  "Aura",  "Eliot", "Ren",
                                             "Rina", "Dante", "Agata", "Raven", "Maya", "?"};
  EXPECT_EQ(roster->characters, expected);
  EXPECT_EQ(roster->playableCharacters, expected);
  EXPECT_EQ(roster->playableCharacters.back(), "?") << "picks among all but the last entry never give '?'";
  // An empty name means there is no earlier pick to avoid; other tests return to this state with
  // clear().
  EXPECT_TRUE(roster->lastCharacter.empty());
}

TEST_F(CoreRoster, PlainNamesPassThroughAndBecomeTheLastPick) {
  // "Nobody" is not in the roster: a plain name is returned and stored without being checked
  // against the list.
  for (const char* name : {"Ren", "Maya", "Nobody"}) {
    EXPECT_EQ(roster->RemoveRandom(name), name);
    EXPECT_EQ(roster->lastCharacter, name);
  }
}

TEST_F(CoreRoster, RandomNeverRepeatsTheLastPickAndReachesEveryOtherFighter) {
  // Sets a known last pick, so even the first random draw has a name it must avoid.
  roster->RemoveRandom("Ren");
  std::map<std::string, int> seen;
  std::string previous = "Ren";
  // With "?" and the previous pick left out, 11 names remain for a draw; 2000 draws come to about
  // 167 per fighter, and the fixed seed keeps the outcome repeatable.
  for (int k = 0; k < 2000; ++k) {
    const std::string pick = roster->RemoveRandom("?");
    ASSERT_NE(pick, "?");
    ASSERT_NE(pick, previous) << "pick " << k << " repeats the one before it";
    ASSERT_TRUE(CharactersManager::IsRosterName(pick));
    EXPECT_EQ(roster->lastCharacter, pick);
    ++seen[pick];
    previous = pick;
  }
  EXPECT_EQ(seen.size(), 12u) << "every fighter comes up over many picks";
}

TEST_F(CoreRoster, FirstRandomPickDrawsFromAllTwelveFighters) {
  std::map<std::string, int> seen;
  for (int k = 0; k < 1200; ++k) {
    // Without this, draws after the first would exclude the previous pick, and the unrestricted
    // draw would be tested just once.
    roster->lastCharacter.clear();
    ++seen[roster->RemoveRandom("?")];
  }
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen.count("?"), 0u);
}

TEST_F(CoreRoster, SameSeedGivesTheSamePicks) {
  // Resets both things a pick depends on. The seed alone is not enough: the last name of the first
  // run would be barred from the first draw of the second.
  auto picks = [this] {
    engine::Random::Seed(99);
    roster->lastCharacter.clear();
    std::vector<std::string> out;
    for (int k = 0; k < 20; ++k) out.push_back(roster->RemoveRandom("?"));
    return out;
  };
  EXPECT_EQ(picks(), picks());
}

TEST_F(CoreRoster, RandomWithAnEmptyPlayableListStillGivesAFighter) {
  roster->playableCharacters.clear();
  engine::LogCapture log;
  // The fallback used for an empty list must respect the last pick too, hence the check against
  // "Sora" below.
  roster->lastCharacter = "Sora";
  const std::string pick = roster->RemoveRandom("?");
  EXPECT_TRUE(CharactersManager::IsRosterName(pick));
  EXPECT_NE(pick, "?");
  EXPECT_NE(pick, "Sora");
  EXPECT_TRUE(log.Contains("no playable fighter"));
}

TEST_F(CoreRoster, NamesShownFlagsAndLanOffer) {
  struct Case {
    const char* name;
    const char* shown;
    std::optional<std::string> flag;
    bool lan;
  };
  // The last two rows are the edge cases: "?" is shown as "Random", and lower-case "aura" is not
  // taken for "Aura", so it comes back unchanged with no flag and no LAN offer.
  const std::vector<Case> cases = {
      {"Sora", "Siro", std::nullopt, true},   {"Vinea", "Vinea", std::nullopt, true},
      {"Diana", "Diana", std::nullopt, true}, {"Amon", "Blaze", std::nullopt, true},
      {"Aura", "Aura", "aura", true},         {"Eliot", "Eliot", "eliot", true},
      {"Ren", "Ren", "ren", true},            {"Rina", "Rina", "rina", true},
      {"Dante", "Dante", "dante", false},     {"Agata", "Agata", "agata", false},
      {"Raven", "Raven", "raven", false},     {"Maya", "Maya", "maya", false},
      {"?", "Random", std::nullopt, false},   {"aura", "aura", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharactersManager::DisplayName(c.name), c.shown) << c.name;
    EXPECT_EQ(CharactersManager::RecordFlag(c.name), c.flag) << c.name;
    EXPECT_EQ(CharactersManager::OfferedInLan(c.name), c.lan) << c.name;
  }
}

TEST_F(CoreRoster, ALaterRosterRemovesItselfAndADestroyedOneCountsAsAbsent) {
  engine::LogCapture log;
  engine::Object* secondObject = runtime.CreateObject("Roster2");
  secondObject->AddComponent<CharactersManager>();
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  EXPECT_EQ(CharactersManager::i.get(), roster);
  // The surplus component is gone, but the object that carried it still exists and can be queried.
  EXPECT_EQ(secondObject->GetComponent<CharactersManager>(), nullptr);

  runtime.Destroy(&roster->object());
  // The destruction is given a frame to complete; after it the static handle tests false, which
  // leaves room for the next roster to register.
  runtime.Step(1.f / 60.f);
  EXPECT_FALSE(CharactersManager::i);
  auto* next = runtime.CreateObject("Roster3")->AddComponent<CharactersManager>();
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(CharactersManager::i.get(), next);
}

}  // namespace
}  // namespace vantor
