// A battle against the computer opening on the real scene 5 assets: the fighters of the stored
// settings on their sides and layers, the stage, the speed, the CPU toggle, the countdown
// 3, 2, 1, "GO!" releasing the input and the relays, the CPU switched on, and the clock ticking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BattleFixture.h"
#include "core/MobileInputs.h"
#include "core/StageController.h"
#include "cpu/AI.h"
#include "cpu/AIToggle.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Toggle.h"

namespace vantor::testing {
namespace {

// Opens battles from settings written beforehand, steps frames by hand and checks the scene at
// each point. Settings have to be stored before OpenBattle, and the fighters are looked at only
// after frames have run, because they are created and placed on their sides during the first ones.
// The longest test follows one battle in order: setup, blocked input, countdown, released input,
// running clock. The others vary one condition each: the toggle off, unusable stored names, a
// random opponent, and a LAN battle.
class BattleOpening : public BattleFixture {};

TEST_F(BattleOpening, OpensWithBothFightersOnTheirSidesTheCountdownGoAndTheClock) {
  engine::Settings::SetString("Character", "Diana");
  engine::Settings::SetString("CharacterCPU", "Ren");
  engine::Settings::SetInt("Stage", 3);
  engine::Settings::SetInt("GameSpeed", 2);
  engine::Settings::SetInt("Timer", 180);
  OpenBattle(GameMode::SinglePlayer);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f) << "the graphics service applies the speed on its first frame";
  runtime.Step(kFrame);  // first frames: the speed, the controller creates the fighters
  runtime.Step(kFrame);  // the fighters' first frames: the side markers take effect
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.4f);

  ASSERT_TRUE(StageController::i && StageController::i->stage);
  EXPECT_EQ(StageController::i->stage->name, "Volcano(Clone)");
  ASSERT_TRUE(StageController::i->music);
  EXPECT_EQ(StageController::i->music->tag, "music");

  struct Side {
    engine::Object* fighter;
    const char* name;
    int layer;
    const char* tag;
    float x, z;
  };
  // The two sides mirror each other: the host stands at x 5, z 5 on layer 9, the guest at x -5, z
  // -5 on layer 8. Positions get a tolerance of 0.01, while names, layers and tags have to match
  // exactly.
  for (const Side& s : std::vector<Side>{{host(), "Diana(Clone)", 9, "HostPlayer", 5.f, 5.f},
                                         {guest(), "Ren(Clone)", 8, "GuestPlayer", -5.f, -5.f}}) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.fighter);
    EXPECT_EQ(s.fighter->name, s.name);
    EXPECT_EQ(s.fighter->layer, s.layer);
    EXPECT_EQ(s.fighter->tag, s.tag);
    EXPECT_NEAR(s.fighter->transform().position().x, s.x, 0.01f);
    EXPECT_NEAR(s.fighter->transform().position().z, s.z, 0.01f);
  }
  // The controller and the registry keep separate handles to the fighters, so both pairs are
  // compared with the objects found in the scene. A mix-up in one of them would leave part of the
  // battle driving the wrong side.
  GameController& controller = *GameController::i;
  EXPECT_EQ(controller.MainCharacter.get(), host());
  EXPECT_EQ(controller.OpponentCharacter.get(), guest());
  EXPECT_EQ(registry().MainCharacter.get(), host());
  EXPECT_EQ(registry().Opponent.get(), guest());
  ASSERT_TRUE(registry().aiToggle);
  EXPECT_TRUE(registry().aiToggle->object().activeInHierarchy());
  // Being active is not enough to be visible, since an active object scaled to zero shows nothing.
  // That is why the scale is checked as well.
  EXPECT_EQ(registry().aiToggle->transform().localScale(), engine::Vector3::one()) << "shown in single player";

  // Before "GO!": the input is blocked, the A relay and the B relay do nothing, an attack
  // button already selects its attack set and raises "Attack".
  EXPECT_TRUE(registry().inputReader->blockInputs);
  EXPECT_FALSE(host()->GetComponent<MobileInputs>()->enabled());
  engine::StateMachine& hostAnim = *anim(host());
  controller.Jumping(true);
  EXPECT_FALSE(hostAnim.GetBool("Jump"));
  // One button number goes into all five attack integers, so whichever direction the attack takes,
  // it finds the same set selected.
  controller.AttackingButton(1);
  for (const char* p : {"BasicAttack", "UpAttack", "DownAttack", "LeftAttack", "RightAttack"})
    EXPECT_EQ(hostAnim.GetInteger(p), 1) << p;
  EXPECT_TRUE(hostAnim.GetBool("Attack"));
  // The button has just raised "Attack". Both the number and the flag are put back by hand, so the
  // check after Attacking(true) can only see a flag raised by that relay.
  controller.AttackingButton(0);
  hostAnim.SetBool("Attack", false);
  controller.Attacking(true);
  EXPECT_FALSE(hostAnim.GetBool("Attack"));
  EXPECT_EQ(Score::score->time, 180);

  const double beforeGo = now();
  // The labels are compared as a whole list, so a skipped, repeated or reordered step of the
  // countdown fails here.
  EXPECT_EQ(StepToGo(), (std::vector<std::string>{"3", "2", "1", "GO!"}));
  EXPECT_LT(now() - beforeGo, 4.0);
  EXPECT_EQ(Score::score->time, 180) << "the clock waits for the countdown";

  // "GO!": input released, the player's touch driver on (not the computer's), relays open, CPU on.
  EXPECT_FALSE(registry().inputReader->blockInputs);
  EXPECT_TRUE(host()->GetComponent<MobileInputs>()->enabled());
  EXPECT_FALSE(guest()->GetComponent<MobileInputs>()->enabled());
  // These are the same relay calls that did nothing before the countdown. Each is released again
  // afterwards so that it does not stay held during the clock checks.
  controller.Attacking(true);
  EXPECT_TRUE(hostAnim.GetBool("Attack"));
  controller.Attacking(false);
  controller.Jumping(true);
  EXPECT_TRUE(hostAnim.GetBool("Jump"));
  controller.Jumping(false);
  AI* cpu = guest()->GetComponent<AI>();
  ASSERT_TRUE(cpu);
  EXPECT_TRUE(cpu->enabled());
  EXPECT_TRUE(cpu->on);
  // The host carries an AI component too, and the test dereferences it directly. What separates
  // the sides is whether the component is enabled, not whether it exists.
  EXPECT_FALSE(host()->GetComponent<AI>()->enabled());
  EXPECT_FALSE(controller.practiceMode);

  ASSERT_TRUE(StepPastCountdown(2.0));
  // The start is read right after the countdown has passed. From 180 down to 177 is three ticks,
  // which have to take 3 seconds give or take 0.1 even though the game speed is 1.4.
  const double clockStart = now();
  // The result of the wait is not checked here. If the 5 second limit runs out first, the
  // comparison on the next line fails and shows the value reached.
  StepUntil([] { return Score::score->time == 177; }, 5.0);
  EXPECT_EQ(Score::score->time, 177);
  EXPECT_NEAR(now() - clockStart, 3.0, 0.1);
  // 177 seconds are 2 times 60 plus 57, hence "2:57".
  EXPECT_EQ(Score::score->timeText->text, "2:57");

  for (const char* line : {"Stage 3: Volcano(Clone)", "Battle: Diana (player, host side) against Ren (computer, guest side)",
                           "Host side: Diana(Clone) on layer 9, tag HostPlayer",
                           "Guest side: Ren(Clone) on layer 8, tag GuestPlayer", "Countdown: 3", "Countdown: GO!",
                           "Clock started at 3:00", "Clock 2:59"})
    EXPECT_TRUE(log.Contains(line)) << line;
  // Any entry above or below Info fails the test with its own text, so a warning during an
  // otherwise correct opening does not pass unnoticed.
  for (const auto& e : log.entries())
    if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

TEST_F(BattleOpening, WithTheCpuToggleOffTheBattleBecomesPractice) {
  OpenBattle(GameMode::SinglePlayer);
  runtime.Step(kFrame);
  // The toggle changes without notifying its listeners. Practice mode therefore has to come from
  // the toggle's state being read by the time of "GO!", not from a change event.
  registry().aiToggle->GetComponent<engine::ui::Toggle>()->SetIsOnWithoutNotify(false);
  StepToGo();
  AI* cpu = guest()->GetComponent<AI>();
  ASSERT_TRUE(cpu);
  // Two separate switches are checked: the component is enabled after the countdown either way,
  // while "on" follows the toggle.
  EXPECT_TRUE(cpu->enabled());
  EXPECT_FALSE(cpu->on);
  EXPECT_TRUE(GameController::i->practiceMode);
  // Turning the toggle on switches the CPU on; practice stays.
  registry().aiToggle->GetComponent<engine::ui::Toggle>()->SetIsOn(true);
  EXPECT_TRUE(cpu->on);
  EXPECT_TRUE(GameController::i->practiceMode);
}

TEST_F(BattleOpening, StoredFightersAreCheckedAndDefaultsFillMissingOnes) {
  struct Case {
    const char* what;
    std::function<void()> store;
    const char* hostName;
    const char* guestName;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"nothing stored", [] {}, "Sora(Clone)", "Amon(Clone)", false},
      {"not a roster name",
       [] {
         // Both values are strings but neither names a fighter, so both sides have to fall back to
         // their defaults and the log has to say so.
         engine::Settings::SetString("Character", "../Core/SystemManager");
         engine::Settings::SetString("CharacterCPU", "Nobody");
       },
       "Sora(Clone)", "Amon(Clone)", true},
      {"stored as a number", [] { engine::Settings::SetInt("Character", 3); }, "Sora(Clone)", "Amon(Clone)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings and the log are emptied for each case. Otherwise a name stored by the previous
    // case, or its warning, would decide the result of this one.
    engine::Settings::DeleteAll();
    c.store();
    log.Clear();
    OpenBattle(GameMode::SinglePlayer);
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    ASSERT_TRUE(host() && guest());
    EXPECT_EQ(host()->name, c.hostName);
    EXPECT_EQ(guest()->name, c.guestName);
    // Only the presence of a warning is compared, not how many there are: a case with two bad
    // names may log more than one.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is not on the roster") > 0, c.warns);
  }
}

TEST_F(BattleOpening, ARandomComputerFighterNeverRepeatsThePlayers) {
  engine::Settings::SetString("Character", "Maya");
  engine::Settings::SetString("CharacterCPU", "?");
  // A single draw could avoid the player's fighter by luck, so the battle is opened eight times
  // with the same settings.
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    OpenBattle(GameMode::SinglePlayer);
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    ASSERT_TRUE(host() && guest());
    EXPECT_EQ(host()->name, "Maya(Clone)");
    EXPECT_NE(guest()->name, "Maya(Clone)");
    // The "?" has to be replaced by a real fighter before anything is created from it, so no
    // object may carry it in its name.
    EXPECT_NE(guest()->name, "?(Clone)");
  }
}

TEST_F(BattleOpening, InALanBattleTheControllerStandsAside) {
  OpenBattle(GameMode::LocalMultiplayer);
  // Half a second is far more than the two frames in which a single player battle has its
  // fighters, so their absence below is not just a matter of waiting longer.
  StepFor(0.5);
  EXPECT_FALSE(GameController::i);
  EXPECT_FALSE(host());
  EXPECT_FALSE(guest());
  EXPECT_TRUE(BattleSceneSingleton::i);
  EXPECT_TRUE(Score::score);
}

}  // namespace
}  // namespace vantor::testing
