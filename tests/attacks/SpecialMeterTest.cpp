// The special meter on the real battle HUD: charging, the full meter, the awakening's aura and
// its 23.56 s drain, resets, the meter's handle, the charging hook and the special button's gate.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "attacks/AuraController.h"
#include "attacks/SpecialAtk.h"
#include "core/DamageFixture.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Settings.h"

namespace vantor::testing {
namespace {

// Drives the special meter through a started battle: charges raise its fill, the call after nine
// tenths makes it charged, and an awakening started on a fighter's hub plays the aura and, for the
// player, drains the meter. When the drain ends, the awakening and aura end with it and the letter
// and NumSpecials move to the second set. The tests reach the meter through the static handle
// SpecialAtk::specialAtk, so SetUp has to load the HUD and confirm the handle before a test body
// runs.
constexpr float kDrainFrame = 0.02f;  // divides the drain's 0.04 s steps

class SpecialMeter : public DamageFixture {
 protected:
  // The base fixture comes first, then the HUD, then the fight. The last check makes sure that the
  // handle names this HUD's meter, because the sound count is read from meterObject_ while the
  // charges go through the handle.
  void SetUp() override {
    DamageFixture::SetUp();
    engine::Object* hud = engine::Instantiate(engine::Assets::LoadTemplate("Battle/HUD"));
    ASSERT_NE(hud, nullptr);
    meterObject_ = &hud->transform().Find("SpecialMeter")->object();
    StartWith("Amon");
    ASSERT_TRUE(SpecialAtk::specialAtk);
    ASSERT_EQ(&SpecialAtk::specialAtk->object(), meterObject_);
  }
  // Follows the handle at the time of the call, so it names another meter once a newer one takes
  // over.
  SpecialAtk& meter() { return *SpecialAtk::specialAtk; }
  int SoundsPlayed() { return meterObject_->GetComponent<engine::AudioSource>()->playCount(); }
  engine::ParticleSystem& Aura(engine::Object* fighter) {
    return *fighter->GetComponent<AuraController>()->auras.at(0);
  }
  void DrainFor(float seconds) { runtime.StepSeconds(seconds, kDrainFrame); }

  engine::Object* meterObject_ = nullptr;
};

struct ChargeCase {
  const char* name;
  float charge;
  int divisor;
  // With 0.05 a call, 18 calls reach 0.9 and the 19th charges. With 0.03, 30 calls sum to about
  // 0.9 but count as short of it, the 31st gives 0.93 and the 32nd charges. With two specials 0.1
  // is halved to 0.05, hence 19 again.
  int chargesToFull;  // the call that turns the meter charged
};

// Lets the test framework print the case's name in its messages instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const ChargeCase& c) { return os << c.name; }

class SpecialMeterCharges : public SpecialMeter, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(SpecialMeterCharges, TheCallAfterReachingNineTenthsChargesTheMeterAndPlaysTheSoundOnce) {
  const ChargeCase& c = GetParam();
  meter().numberOfSpecial = c.divisor;
  // Stops one call short of the charging one.
  for (int n = 1; n < c.chargesToFull; ++n) meter().ChargeSpecial(c.charge);
  EXPECT_FALSE(meter().charged);
  EXPECT_GE(meter().fill(), SpecialAtk::kChargedFrom) << "full enough, not charged yet";
  EXPECT_EQ(SoundsPlayed(), 0);
  meter().ChargeSpecial(c.charge);
  EXPECT_TRUE(meter().charged);
  // The charging call sets the fill to exactly 1 whatever the sum was: 19 x 0.05 would be just
  // 0.95.
  EXPECT_EQ(meter().fill(), 1.f);
  EXPECT_EQ(meter().letter->color, SpecialAtk::kChargedColor);
  EXPECT_EQ(meter().circle->color, SpecialAtk::kChargedColor);
  for (int n = 0; n < 5; ++n) meter().ChargeSpecial(c.charge);
  EXPECT_EQ(SoundsPlayed(), 1);

  meter().ResetCharge();
  EXPECT_EQ(meter().fill(), 0.f);
  EXPECT_FALSE(meter().charged);
  EXPECT_EQ(meter().letter->text, "X");
  EXPECT_EQ(meter().letter->color, meter().sBlack);
  for (int n = 0; n < c.chargesToFull; ++n) meter().ChargeSpecial(c.charge);
  EXPECT_TRUE(meter().charged);
  EXPECT_EQ(SoundsPlayed(), 2) << "the sound plays again after a reset";
}

// The case names become part of the test names, so they may hold letters, digits and underscores
// but no spaces.
INSTANTIATE_TEST_SUITE_P(Charges, SpecialMeterCharges,
                         ::testing::Values(ChargeCase{"Hits", 0.05f, 1, 19}, ChargeCase{"AttackStates", 0.03f, 1, 32},
                                           ChargeCase{"HitsOnTwoSpecials", 0.1f, 2, 19}),
                         [](const ::testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.name); });

TEST_F(SpecialMeter, TheMainFightersHitsChargeItAndTheComputersDoNot) {
  // Two steps of 0.05 each, which makes the 0.1 below.
  damage().ReceiveHit(*MakeAttack(1, ""));  // two meter steps
  EXPECT_NEAR(meter().fill(), 0.1f, 1e-6f);
  Opponent()->GetComponent<DamageOnCollision>()->GetDamage(0.5f);
  EXPECT_NEAR(meter().fill(), 0.1f, 1e-6f);
}

TEST_F(SpecialMeter, TheAwakeningDrainsTheMeterOver23Point56SecondsThenEndsTheAuraAndSwitchesTheSet) {
  for (int n = 0; n < 19; ++n) meter().ChargeSpecial(0.05f);
  ASSERT_TRUE(meter().charged);
  hub().AwakeningStart();
  EXPECT_TRUE(hub().awakening);
  EXPECT_TRUE(Aura(&player()).isPlaying());
  EXPECT_TRUE(meter().decharging);
  EXPECT_FALSE(meter().Ready()) << "no special while draining";

  DrainFor(10.f);
  const float midway = meter().fill();
  // Ten seconds hold 250 steps of 0.04 s, each taking 0.0017, so 0.575 is left. The tolerance
  // allows one step more or less.
  EXPECT_NEAR(midway, 1.f - 250 * 0.0017f, 0.002f);
  meter().ChargeSpecial(0.5f);
  EXPECT_EQ(meter().fill(), midway) << "charges are ignored while draining";

  // 1 / 0.0017 is a little over 588, so the meter empties at step 589, and 589 x 0.04 = 23.56 s.
  // After 23.5 s 587 steps are done and about 0.002 is left; the next 0.08 s cross the end.
  DrainFor(13.5f);  // 23.5 s in
  EXPECT_TRUE(meter().decharging);
  EXPECT_GT(meter().fill(), 0.f);
  EXPECT_TRUE(hub().awakening);
  DrainFor(0.08f);  // 23.58 s
  EXPECT_FALSE(meter().decharging);
  EXPECT_EQ(meter().fill(), 0.f);
  EXPECT_FALSE(meter().charged);
  EXPECT_FALSE(hub().awakening);
  EXPECT_FALSE(Aura(&player()).isPlaying());
  EXPECT_EQ(meter().letter->text, "S");
  EXPECT_EQ(anim().GetInteger("NumSpecials"), 1);
  // Filling again, from 0.
  meter().ChargeSpecial(0.05f);
  EXPECT_NEAR(meter().fill(), 0.05f, 1e-6f);
}

TEST_F(SpecialMeter, MayaInSurvivalKeepsHerSpecialSetAfterTheDrain) {
  Mode(GameMode::Survival);
  // The battle was started as Amon. Changing the stored name before the awakening is enough, so
  // the drain's end does not rely on the name from the start.
  engine::Settings::SetString("Character", "Maya");
  hub().AwakeningStart();
  DrainFor(23.6f);
  EXPECT_FALSE(hub().awakening);
  EXPECT_EQ(meter().letter->text, "X");
  EXPECT_EQ(anim().GetInteger("NumSpecials"), 0);
}

TEST_F(SpecialMeter, AResetDuringTheDrainEndsTheAwakeningAndStillMovesOnToTheSecondSet) {
  hub().AwakeningStart();
  DrainFor(5.f);
  meter().ResetCharge();
  EXPECT_EQ(meter().fill(), 0.f);
  // One drain step, two frames. The emptied meter ends the awakening just as a full drain does,
  // with the change of set included.
  DrainFor(0.04f);
  EXPECT_FALSE(meter().decharging);
  EXPECT_FALSE(hub().awakening);
  EXPECT_FALSE(Aura(&player()).isPlaying());
  EXPECT_EQ(meter().letter->text, "S");
  EXPECT_EQ(anim().GetInteger("NumSpecials"), 1);
}

TEST_F(SpecialMeter, TheComputersAwakeningPlaysItsAuraWithoutDrainingTheMeter) {
  meter().ChargeSpecial(0.2f);
  auto* cpuHub = Opponent()->GetComponent<AnimatorStatesManager>();
  cpuHub->AwakeningStart();
  EXPECT_TRUE(cpuHub->awakening);
  EXPECT_TRUE(Aura(Opponent()).isPlaying());
  EXPECT_FALSE(meter().decharging);
  EXPECT_NEAR(meter().fill(), 0.2f, 1e-6f);
  // No drain runs for the computer, so its awakening is ended by hand here; stopping the aura also
  // clears the hub's flag.
  Opponent()->GetComponent<AuraController>()->StopAura();
  EXPECT_FALSE(cpuHub->awakening);
  EXPECT_FALSE(Aura(Opponent()).isPlaying());
}

TEST_F(SpecialMeter, TheHandleIsClearedOnlyByItsOwnMeter) {
  // Kept as a pointer, because meter() will return the second one after the next frame.
  SpecialAtk* first = &meter();
  auto* second = runtime.CreateObject("SecondMeter")->AddComponent<SpecialAtk>();
  // Gives the new meter a frame to wake and take over the handle.
  StepFrames(1);
  EXPECT_EQ(SpecialAtk::specialAtk.get(), second);
  runtime.DestroyImmediately(&first->object());
  EXPECT_EQ(SpecialAtk::specialAtk.get(), second) << "an older meter leaves the live one in place";
  runtime.DestroyImmediately(&second->object());
  EXPECT_FALSE(SpecialAtk::specialAtk);
}

TEST_F(SpecialMeter, TheSpecialButtonFiresOnlyWhileTheMeterIsChargedAndNotDraining) {
  engine::Object* button = GameController::i->SpecialButton.get();
  // The gate is tested with a plain object if the controller has no button of its own.
  if (!button) {
    button = runtime.CreateObject("SpecialButton");
    GameController::i->SpecialButton = button;
  }
  button->SetActive(true);
  // A stunned fighter could hold the special back too, so this leaves the meter as the reason for
  // each result.
  anim().SetBool("Stunned", false);
  GameController::i->Special();
  EXPECT_FALSE(anim().GetBool("Special")) << "not charged";
  for (int n = 0; n < 19; ++n) meter().ChargeSpecial(0.05f);
  // Set by hand on a charged meter, so that draining alone explains the refusal.
  meter().decharging = true;
  GameController::i->Special();
  EXPECT_FALSE(anim().GetBool("Special")) << "draining";
  meter().decharging = false;
  GameController::i->Special();
  EXPECT_TRUE(anim().GetBool("Special"));
}

TEST_F(SpecialMeter, EachAttackStateChargesOnItsFirstEntryOnly) {
  // Apart, so that no attack of one reaches the other.
  Opponent()->transform().SetPosition({-30.f, 0.f, -30.f});
  // Plays one attack from start to finish. The direction is set before the Attack flag, the flag
  // is up for a single frame so that the attack is not repeated, and the wait for Movement with no
  // transition running makes the next call a fresh entry into its state.
  auto attackOnce = [&](engine::Object* fighter, float vertical) {
    engine::StateMachine& a = Anim(fighter);
    a.SetFloat("Vertical", vertical);
    a.SetBool("Attack", true);
    StepFrames(1);
    a.SetBool("Attack", false);
    a.SetFloat("Vertical", 0.f);
    EXPECT_TRUE(StepUntil([&] { return State(fighter) == "Movement" && !a.IsInTransition(0); }, 3.f));
  };
  attackOnce(&player(), 0.f);
  EXPECT_NEAR(meter().fill(), 0.03f, 1e-6f);
  attackOnce(&player(), 0.f);
  EXPECT_NEAR(meter().fill(), 0.03f, 1e-6f) << "the same attack again";
  attackOnce(&player(), 1.f);
  EXPECT_NEAR(meter().fill(), 0.06f, 1e-6f) << "the up attack";
  attackOnce(&player(), 0.f);
  EXPECT_NEAR(meter().fill(), 0.06f, 1e-6f) << "the basic attack's state charged already";
  // Offline the computer's attacks charge the one meter too (its own states, its own memory).
  attackOnce(Opponent(), 0.f);
  // 0.03 for the basic attack, 0.03 for the up attack and 0.03 for the computer's: its basic
  // attack still counts although the player's has been used up.
  EXPECT_NEAR(meter().fill(), 0.09f, 1e-6f);
  // Played without a transition: nothing.
  anim().Play("LeftAttack");
  EXPECT_NEAR(meter().fill(), 0.09f, 1e-6f);
}

}  // namespace
}  // namespace vantor::testing
