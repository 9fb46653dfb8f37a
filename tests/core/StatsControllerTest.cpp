// The battle HUD on the real HUD template: the life crystals from the damage meter and from LAN
// hit points, flashes, restores and the heal, the crystals left per side, the shield bar and its
// recharge display, the A and B icons, refused values, the single instance and the names.
#include "core/StatsController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/BootFixture.h"
#include "core/SystemManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "frontend/CloudController.h"
#include "online/OnlineManager.h"
#include "support/CloudFixture.h"
#include "support/RecordingClient.h"

namespace vantor {
namespace {

using engine::Color;
using engine::ui::Image;

// Puts the real HUD template into a runtime, feeds values to its StatsController and reads the
// result back from the images and transforms. The first fixture reduces each crystal to a `Look`,
// so a test can state a whole side in three words, and it can replace the HUD for each table row.
// The delayed effects, such as fades, restores, the recharge and the heal, advance only with the
// runtime's steps. The last fixture boots the managers as well, because the names depend on the
// sign-in.
constexpr float kFrame = 1.f / 60.f;

// A crystal's tag and colour in one value. Live and Flashing share the live tag and differ only in
// colour.
enum class Look { Live, Flashing, Destroyed };
const char* LookName(Look l) {
  return l == Look::Live ? "live" : l == Look::Flashing ? "flashing" : "destroyed";
}

class BattleHud : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::OpenInMemory();
    Spawn();
  }
  void TearDown() override {
    runtime.DestroyAllImmediately();
  }

  // A fresh HUD from the template, past its first frame.
  void Spawn() {
    // The old HUD has to go at once: while it lives, the StatsController of a new one would remove
    // itself.
    if (root) runtime.DestroyImmediately(root.get());
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate("Battle/HUD", error);
    ASSERT_NE(t, nullptr) << error;
    root = engine::Instantiate(t);
    runtime.Step(kFrame);
    // A raw pointer that the next Spawn replaces, so crystals and bars fetched earlier must not be
    // used after it.
    hud = StatsController::i.get();
    ASSERT_NE(hud, nullptr);
  }

  Image* Crystal(bool opponent, const std::string& name) {
    for (Image* image : hud->Crystals(opponent))
      if (image->object().name == name) return image;
    // A fatal assertion needs a function that returns void, so a missing crystal is reported this
    // way.
    ADD_FAILURE() << "no crystal " << name;
    return nullptr;
  }
  // How a crystal looks right after a call (a flash starts at its red).
  Look LookOf(bool opponent, const std::string& name) {
    Image* c = Crystal(opponent, name);
    // The tag decides first and the colour must then agree with it. A destroyed crystal with a
    // live colour, or the reverse, fails here even when the caller expects that look.
    if (c->object().CompareTag(StatsController::kDestroyedTag)) {
      EXPECT_EQ(c->color, StatsController::kDestroyedColor) << name;
      return Look::Destroyed;
    }
    EXPECT_TRUE(c->object().CompareTag(StatsController::kLiveTag)) << name;
    if (c->color == StatsController::kFlashColor) return Look::Flashing;
    EXPECT_EQ(c->color, StatsController::kLiveColor) << name;
    return Look::Live;
  }
  // The looks are given in the order in which crystals are lost: "3" goes first and "1" last.
  void ExpectLooks(bool opponent, Look three, Look two, Look one) {
    EXPECT_STREQ(LookName(LookOf(opponent, "3")), LookName(three)) << "crystal 3";
    EXPECT_STREQ(LookName(LookOf(opponent, "2")), LookName(two)) << "crystal 2";
    EXPECT_STREQ(LookName(LookOf(opponent, "1")), LookName(one)) << "crystal 1";
  }
  float BarWidth(bool opponent) { return hud->ShieldBarOf(opponent)->transform().localScale().x; }
  Color BarColor(bool opponent) { return hud->ShieldBarOf(opponent)->GetComponent<Image>()->color; }

  // The log and the client are declared before the runtime, so they outlive it when the fixture is
  // destroyed.
  engine::LogCapture log;
  testing::RecordingClient client;
  engine::Runtime runtime;
  // Becomes empty when the HUD is destroyed, which is what Spawn tests before it removes the old
  // one.
  engine::Ref<engine::Object> root;
  StatsController* hud = nullptr;
};

// Short names so that the table rows below read as pictures of the three crystals.
constexpr Look L = Look::Live;
constexpr Look F = Look::Flashing;
constexpr Look D = Look::Destroyed;

// The meter counts up, and a crystal is lost at 1, 5 and 10. Between the limits the next crystal
// flashes: 1.5 destroys "3" and flashes "2". Exactly on a limit the crystal goes dark and the next
// one does not flash yet, as the rows for 1 and 5 show.
TEST_F(BattleHud, TheDamageMeterShowsInCrystalBandsOnTheSideItIsFor) {
  struct Case {
    float damage;
    Look three, two, one;
    int left;
  };
  const std::vector<Case> cases = {
      {0.f, F, L, L, 3},   {0.5f, F, L, L, 3},  {1.f, D, L, L, 2},  {1.5f, D, F, L, 2},
      {4.9f, D, F, L, 2},  {5.f, D, D, L, 1},   {5.5f, D, D, F, 1}, {9.9f, D, D, F, 1},
      {10.f, D, D, D, 0},  {12.f, D, D, D, 0},
  };
  for (bool opponent : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((opponent ? "opponent, meter " : "own, meter ") + std::to_string(c.damage));
      // A fresh HUD for each row, so the looks come from this one call and not from the rows
      // before.
      Spawn();
      hud->SetHealth(c.damage, opponent);
      ExpectLooks(opponent, c.three, c.two, c.one);
      ExpectLooks(!opponent, L, L, L);
      EXPECT_EQ(hud->GetPlayerLifeCrystals(opponent), c.left);
      EXPECT_EQ(hud->GetPlayerLifeCrystals(!opponent), 3);
    }
  }
}

// Hit points count down, and the limits are not alike. At 15 "3" is lost and nothing flashes, but
// at 10 "2" is lost and "1" already flashes. At 5 the last crystal is still there without a flash,
// and just below 5 it is lost.
TEST_F(BattleHud, LanHitPointsShowInCrystalBands) {
  struct Case {
    std::optional<float> before;
    float hp;
    Look three, two, one;
  };
  const std::vector<Case> cases = {
      {0.f, 20.f, L, L, L},          {std::nullopt, 16.f, F, L, L}, {std::nullopt, 15.f, D, L, L},
      {std::nullopt, 12.f, D, F, L}, {std::nullopt, 10.f, D, D, F}, {std::nullopt, 7.f, D, D, F},
      {std::nullopt, 5.f, D, D, L},  {std::nullopt, 4.9f, D, D, D}, {std::nullopt, 0.f, D, D, D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("hit points " + std::to_string(c.hp));
    Spawn();
    // Zero hit points first darken the side, so the full 20 have to bring the crystals back and
    // can't pass on an untouched HUD.
    if (c.before) hud->SetHealthLM(*c.before, true);
    hud->SetHealthLM(c.hp, true);
    ExpectLooks(true, c.three, c.two, c.one);
    ExpectLooks(false, L, L, L);
  }
}

TEST_F(BattleHud, AFlashFadesBackToWhiteInAboutASecond) {
  hud->SetHealth(1.5f, false);
  Image* two = Crystal(false, "2");
  EXPECT_EQ(two->color, StatsController::kFlashColor);
  // Halfway the colour must be neither end of the fade, which shows that it blends and does not
  // jump. At 1.2 s it has to be exactly the live colour again.
  runtime.StepSeconds(0.5f);
  EXPECT_NE(two->color, StatsController::kFlashColor);
  EXPECT_NE(two->color, StatsController::kLiveColor);
  EXPECT_GT(two->color.g, 0.f);
  runtime.StepSeconds(0.7f);
  EXPECT_EQ(two->color, StatsController::kLiveColor);
  EXPECT_TRUE(two->object().CompareTag(StatsController::kLiveTag));
}

TEST_F(BattleHud, ACrystalDestroyedWhileFlashingStaysDark) {
  hud->SetHealth(0.5f, false);
  runtime.StepSeconds(0.3f);
  // The flash is 0.3 s old and still fading when the crystal is lost. A fade that went on would
  // have turned it white by the check 1.5 s later.
  hud->SetHealth(1.f, false);
  runtime.StepSeconds(1.5f);
  ExpectLooks(false, D, L, L);
}

TEST_F(BattleHud, RestoreDarkensAtOnceAndGivesEveryCrystalBackAfterThreeQuartersOfASecond) {
  hud->SetHealth(10.f, false);
  hud->RestoreHealth(false);
  for (Image* c : hud->Crystals(false)) EXPECT_EQ(c->color, StatsController::kDestroyedColor);
  EXPECT_EQ(hud->GetPlayerLifeCrystals(false), 0);
  // The checks at 0.7 s and 0.8 s enclose the delay, and the count stays at 0 until the crystals
  // are live again.
  runtime.StepSeconds(0.7f);
  EXPECT_EQ(hud->GetPlayerLifeCrystals(false), 0);
  runtime.StepSeconds(0.1f);
  ExpectLooks(false, L, L, L);
  EXPECT_EQ(hud->GetPlayerLifeCrystals(false), 3);
}

TEST_F(BattleHud, ACrystalLostWhileARestoreWaitsStaysLost) {
  hud->SetHealth(10.f, true);
  hud->RestoreHealth(true);
  runtime.StepSeconds(0.3f);
  // The meter of 1.5 takes "3" and flashes "2" at 0.3 s. When the restore comes due at about 0.75
  // s it must pass over "3", so two crystals are left at 0.9 s.
  hud->SetHealth(1.5f, true);  // a hit right after the reset
  runtime.StepSeconds(0.6f);
  EXPECT_EQ(LookOf(true, "3"), Look::Destroyed);
  EXPECT_EQ(hud->GetPlayerLifeCrystals(true), 2);
}

// The argument alone picks the side. The rows repeat it with and without a connection, because the
// count must not depend on the client.
TEST_F(BattleHud, CrystalsLeftAreCountedOnTheAskedSide) {
  struct Case {
    const char* name;
    bool connected;
    bool guest;
    int expected;
  };
  // The own (left) side has lost one crystal, the opponent (right) side two.
  const std::vector<Case> cases = {
      {"offline host", false, false, 2},
      {"offline guest", false, true, 1},
      {"online as player 1, host", true, false, 2},
      {"online as player 1, guest", true, true, 1},
  };
  // Different losses on each side, 3 - 1 = 2 and 3 - 2 = 1, so an answer from the wrong side
  // shows.
  hud->SetHealth(1.f, false);
  hud->SetHealth(5.f, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client.connected = c.connected;
    EXPECT_EQ(hud->GetPlayerLifeCrystals(c.guest), c.expected);
  }
}

TEST_F(BattleHud, TheShieldBarShowsTheShieldLeftWithinItsWidth) {
  struct Case {
    float wear;
    float width;
  };
  // The width is 5 minus the wear, held between 0 and 5: 2.5 leaves 2.5, 7 would give -2 and
  // becomes 0, and -3 would give 8 and becomes 5.
  const std::vector<Case> cases = {{0.f, 5.f}, {1.f, 4.f}, {2.5f, 2.5f}, {4.9f, 0.1f},
                                   {5.f, 0.f}, {7.f, 0.f}, {-3.f, 5.f}};
  EXPECT_EQ(BarWidth(false), hud->shieldbarMax);
  for (const Case& c : cases) {
    SCOPED_TRACE("wear " + std::to_string(c.wear));
    hud->SetShieldBar(c.wear, true);
    // Compared with a tolerance, because 5 - 4.9 is not exactly 0.1 in floating point.
    EXPECT_NEAR(BarWidth(true), c.width, 1e-5f);
    EXPECT_EQ(hud->ShieldBarOf(true)->transform().localScale().y, 2.f);
    EXPECT_EQ(BarWidth(false), 5.f);  // the other side keeps its bar
  }
}

TEST_F(BattleHud, ValuesThatAreNotNumbersAreRefused) {
  // A wear of 2 sets the width to 3 first, so the check can tell a refused value from one that
  // resets the bar to full.
  hud->SetShieldBar(2.f, false);
  hud->SetHealth(std::nanf(""), false);
  hud->SetHealthLM(std::numeric_limits<float>::infinity(), false);
  hud->SetShieldBar(std::nanf(""), false);
  ExpectLooks(false, L, L, L);
  EXPECT_EQ(BarWidth(false), 3.f);
  // One warning for each refused call; infinity is refused like the two NaN values.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not a number"), 3u);
}

TEST_F(BattleHud, IconsTakeTheColourOfTheirState) {
  struct Case {
    int color;
    const char* button;
    bool opponent;
    Color a, b;  // expected colours of that side's A and B icons
  };
  // The rows show the mapping: icon A is basic for 0 and alternative for 1 and 2, icon B is hidden
  // for 0 and broken for 1. "C" is neither icon, so both keep the colours they start with.
  const Color basic{1, 1, 1, 0.9f}, alternative{0, 0, 0, 0.7f}, broken{0.7f, 0, 0, 1}, hidden{0, 0, 0, 0};
  const std::vector<Case> cases = {
      {1, "A", false, alternative, hidden}, {0, "A", false, basic, hidden},
      {2, "A", true, alternative, hidden},  {1, "B", true, basic, broken},
      {0, "B", true, basic, hidden},        {1, "C", false, basic, hidden},
      {1, "", true, basic, hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.color) + (c.opponent ? " opponent" : " own"));
    Spawn();
    hud->ChangeColorIcon(c.color, c.button, c.opponent);
    EXPECT_EQ((c.opponent ? hud->iconAop : hud->iconA)->color, c.a);
    EXPECT_EQ((c.opponent ? hud->iconBop : hud->iconB)->color, c.b);
    // The other side's icons keep their colours.
    EXPECT_EQ((c.opponent ? hud->iconA : hud->iconAop)->color, basic);
    EXPECT_EQ((c.opponent ? hud->iconB : hud->iconBop)->color, hidden);
  }
}

// The own side is marked twice and the opponent's once. Equal widths after 2 s show that the
// second mark neither restarted the recharge nor added one running beside it.
TEST_F(BattleHud, ABrokenShieldRechargesItsBarOnceEvenWhenMarkedTwice) {
  hud->SetShieldBar(5.f, false);
  hud->SetShieldBar(5.f, true);
  hud->ChangeColorIcon(1, "B", false);
  hud->ChangeColorIcon(1, "B", false);
  hud->ChangeColorIcon(1, "B", true);
  const Color recharging{0.6f, 0.f, 0.f, 0.7f};
  EXPECT_EQ(BarColor(false), recharging);
  runtime.StepSeconds(2.f);
  EXPECT_GT(BarWidth(false), 0.f);
  EXPECT_LT(BarWidth(false), 5.f);
  EXPECT_FLOAT_EQ(BarWidth(false), BarWidth(true));
  // 477 steps of at least 0.02 s: two frames each at 60 frames a second.
  runtime.StepSeconds(13.f);
  // At 15 s the bar is not yet full: 477 steps of two frames are 954 frames, or 15.9 s. The last
  // check comes at 18 s.
  EXPECT_LT(BarWidth(false), 5.f);
  runtime.StepSeconds(3.f);
  EXPECT_EQ(BarWidth(false), 5.f);
  // The extra brackets are needed, as the macro would otherwise take the commas in the braces for
  // its own arguments.
  EXPECT_EQ(BarColor(false), (Color{0.3f, 0.5f, 0.3f, 0.8f}));
}

// Starts the heal as the leaf special does: on a component of its own.
class Healer : public engine::Component {};

TEST_F(BattleHud, TheHealBringsEveryCrystalBackGreenThenWhite) {
  hud->SetHealth(10.f, true);
  auto* healer = runtime.CreateObject("LeafSpecial")->AddComponent<Healer>();
  // The routine belongs to the healer's component, so the healer's life and not the HUD's decides
  // how long it runs.
  healer->StartRoutine(hud->GrassHealing(true));
  runtime.StepSeconds(0.9f);
  // The heal waits about a second before its first crystal, so nothing may show at 0.9 s, while at
  // 1.1 s the effect plays and one crystal is back.
  EXPECT_EQ(hud->GetPlayerLifeCrystals(true), 0);
  EXPECT_FALSE(hud->healFxP2->isPlaying());
  runtime.StepSeconds(0.2f);
  EXPECT_TRUE(hud->healFxP2->isPlaying());
  EXPECT_FALSE(hud->healFxP1->isPlaying());
  const std::vector<Image*> crystals = hud->Crystals(true);
  // Green must clearly exceed red. The margin leaves room for the fade, which has already begun by
  // this frame.
  EXPECT_GT(crystals[0]->color.g - crystals[0]->color.r, 0.3f);  // green, fading to white
  EXPECT_EQ(hud->GetPlayerLifeCrystals(true), 1);
  // Five passes over three crystals of about 0.77 s each.
  runtime.StepSeconds(12.5f);
  ExpectLooks(true, L, L, L);
  EXPECT_EQ(hud->GetPlayerLifeCrystals(true), 3);
  EXPECT_EQ(hud->GetPlayerLifeCrystals(false), 3);
}

TEST_F(BattleHud, AHealOutlivingTheHudEndsQuietly) {
  auto* healer = runtime.CreateObject("LeafSpecial")->AddComponent<Healer>();
  healer->StartRoutine(hud->GrassHealing(false));
  runtime.StepSeconds(1.5f);
  // The HUD goes while the heal is under way, since the first crystal comes back at about 1 s. The
  // 2 s that follow make the routine resume without its crystals, and it has to end without
  // logging an error.
  runtime.DestroyImmediately(root.get());
  runtime.StepSeconds(2.f);
  EXPECT_FALSE(StatsController::i);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
}

TEST_F(BattleHud, ASecondHudRemovesItsOwnComponent) {
  std::string error;
  engine::Object* second = engine::Instantiate(engine::Assets::LoadTemplate("Battle/HUD", error));
  ASSERT_NE(second, nullptr) << error;
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  // The duplicate announces itself at once and is removed by the next frame. Only the component
  // goes; the object of the second HUD stays alive.
  runtime.Step(kFrame);
  EXPECT_EQ(StatsController::i.get(), hud);
  EXPECT_EQ(second->GetComponent<StatsController>(), nullptr);
  EXPECT_TRUE(second->alive());
}

// --- names ------------------------------------------------------------------------------------------

class BattleHudNames : public testing::BootFixture {
 protected:
  // Hands back the registered instance. The caller must destroy that HUD before asking for
  // another, or the new one would remove its own component.
  StatsController* SpawnHud() {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate("Battle/HUD", error);
    EXPECT_NE(t, nullptr) << error;
    engine::Instantiate(t);
    runtime.Step(kFrame);
    return StatsController::i.get();
  }
  testing::CloudFixture cloud;
};

TEST_F(BattleHudNames, OfflineThePlayerIsOnTheLeftAndTheComputerOnTheRight) {
  struct Case {
    const char* name;
    bool signedIn;
    std::optional<std::string> username;
    // The user name shows only while signed in. Signed out, or signed in without one, the left
    // side falls back to "Player".
    const char* left;
  };
  const std::vector<Case> cases = {
      {"signed out", false, "Kai", "Player"},
      {"signed in", true, "Kai", "Kai"},
      {"signed in without a user name", true, std::nullopt, "Player"},
  };
  // The managers must be running before the account is made and before the player's data is
  // touched.
  Boot();
  runtime.Step(kFrame);
  ASSERT_TRUE(SystemManager::i && CloudController::i);
  cloud.CreateVerifiedAccount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.signedIn) {
      cloud.client().SignOut();
    } else if (!CloudController::i->IsConnected()) {
      // The sign-in lasts from row to row, so the third row goes on with the session of the
      // second. The runtime is stepped meanwhile because the sign-in needs frames to finish.
      ASSERT_TRUE(cloud.SignIn([&] { runtime.Step(kFrame); }));
    }
    // Set after the sign-in and before the HUD is created, so the HUD meets exactly this row's
    // value.
    SystemManager::i->qvPlayer.username = c.username;
    StatsController* hud = SpawnHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->player1Name->text, c.left);
    EXPECT_EQ(hud->player2Name->text, "CPU");
    runtime.DestroyImmediately(&hud->object());
  }
}

}  // namespace
}  // namespace vantor
