// Shield wear over time, the recovery events of the fighter's clips and the meter reset, with
// the battle HUD showing both sides.
#include <gtest/gtest.h>

#include <string>

#include "attacks/SpecialAtk.h"
#include "core/DamageFixture.h"
#include "core/StatsController.h"
#include "engine/assets/Assets.h"

namespace vantor::testing {
namespace {

// Drives the damage components of both fighters through wear, breaking, the timed restore and the
// reset, and reads the outcome from their fields and from the HUD's bars and icons. `damage()` is
// the player's fighter, shown on the side with `opponent` false, and `Cpu()` is the computer's.
// SetUp creates the HUD before the fighters start. The timed effects run only while a test steps
// the runtime, so each test spells out its own timeline.
class ShieldWear : public DamageFixture {
 protected:
  void SetUp() override {
    DamageFixture::SetUp();
    hud_ = engine::Instantiate(engine::Assets::LoadTemplate("Battle/HUD"));
    ASSERT_NE(hud_, nullptr);
    StartWith("Amon", "Sora");
    ASSERT_TRUE(StatsController::i);
  }
  // The bar shows its value as its x scale: 5 when whole, and 5 minus the wear otherwise.
  static float BarWidth(bool opponent) {
    return StatsController::i->ShieldBarOf(opponent)->transform().localScale().x;
  }
  // The broken-shield icon is invisible until the shield breaks.
  static bool IconBroken(bool opponent) {
    const auto& icon = opponent ? StatsController::i->iconBop : StatsController::i->iconB;
    return icon->color.a > 0.f;
  }
  DamageOnCollision& Cpu() { return *Opponent()->GetComponent<DamageOnCollision>(); }

  engine::Object* hud_ = nullptr;
};

TEST_F(ShieldWear, FiveWearsBreakTheShieldForThirtySecondsAndMoreWearChangesNothing) {
  // Wear of 1 to 4 leaves widths of 4, 3, 2 and 1 without a restore; only the fifth breaks the
  // shield.
  for (int n = 1; n <= 4; ++n) {
    damage().DamageShield(1);
    EXPECT_FLOAT_EQ(BarWidth(false), 5.f - static_cast<float>(n));
    EXPECT_FALSE(damage().restoringShield);
  }
  EXPECT_FALSE(IconBroken(false));
  damage().DamageShield(1);
  EXPECT_TRUE(damage().restoringShield);
  EXPECT_FLOAT_EQ(damage().shieldDamage, 5.f);
  EXPECT_TRUE(IconBroken(false));
  StepSeconds(10.f);
  damage().DamageShield(1);
  EXPECT_FLOAT_EQ(damage().shieldDamage, 5.f) << "a broken shield takes no more wear";

  // The break was 10 s ago, so this checks at 29.9 s and the next step at 30.1 s. The wear tried
  // at 10 s must not have restarted the wait.
  StepSeconds(19.9f);
  EXPECT_TRUE(damage().restoringShield);
  StepSeconds(0.2f);
  EXPECT_FALSE(damage().restoringShield);
  EXPECT_EQ(damage().shieldDamage, 0.f);
  EXPECT_FLOAT_EQ(BarWidth(false), 5.f);
  EXPECT_FALSE(IconBroken(false));
  // Whole again: wear counts from 0.
  damage().DamageShield(2);
  EXPECT_FLOAT_EQ(BarWidth(false), 3.f);
}

TEST_F(ShieldWear, TheComputersWearShowsOnTheOpponentsSide) {
  // All the wear comes in one call, so the break can't depend on counting single hits.
  Cpu().DamageShield(5);  // breaks at once
  EXPECT_TRUE(Cpu().restoringShield);
  EXPECT_TRUE(IconBroken(true));
  EXPECT_FALSE(IconBroken(false));
  EXPECT_FLOAT_EQ(BarWidth(false), 5.f);
}

TEST_F(ShieldWear, TheMeterResetMendsABrokenShieldAtOnceAndEndsTheOldRestore) {
  // Both the meter and the shield are raised first, so the reset has something to clear in each.
  damage().GetDamage(6.f);
  damage().DamageShield(5);
  StepSeconds(10.f);
  damage().ResetDamage();
  EXPECT_EQ(damage().Damage, 0.f);
  EXPECT_EQ(anim().GetFloat("Damage"), 0.f);
  EXPECT_EQ(damage().shieldDamage, 0.f);
  EXPECT_FALSE(damage().restoringShield);
  EXPECT_FLOAT_EQ(BarWidth(false), 5.f);
  EXPECT_FALSE(IconBroken(false));
  // The bar and the icon are mended at once, but the crystals come back after a delay, so they get
  // a second.
  StepSeconds(1.f);
  for (engine::ui::Image* crystal : StatsController::i->Crystals(false))
    EXPECT_EQ(crystal->color, StatsController::kLiveColor) << "the life crystals come back";

  // A new break 5 s later is still broken when the old restore would have ended it.
  StepSeconds(4.f);
  // The first break is at 0 s, the reset at 10 s and this break at 15 s. The check falls at 35 s:
  // the old restore would have ended at 30 s, while the new one runs to 45 s.
  damage().DamageShield(5);
  StepSeconds(20.f);
  EXPECT_TRUE(damage().restoringShield);
  EXPECT_TRUE(IconBroken(false));
}

TEST_F(ShieldWear, RecoverClearsTheFlagsAfterATenthUnlessTheMeterIsResetFirst) {
  for (const char* flag : {"Stunned", "Weak", "Blocking"}) anim().SetBool(flag, true);
  damage().Recover();
  StepSeconds(0.05f);
  // The reset comes 0.05 s into the wait of 0.1 s and must cancel it, so the flags are still up at
  // 0.25 s.
  damage().ResetDamage();
  StepSeconds(0.2f);
  for (const char* flag : {"Stunned", "Weak", "Blocking"}) EXPECT_TRUE(anim().GetBool(flag)) << flag;

  // A cancelled recovery must not block the next one, which clears the same flags within 0.15 s.
  damage().Recover();
  StepSeconds(0.15f);
  for (const char* flag : {"Stunned", "Weak", "Blocking"}) EXPECT_FALSE(anim().GetBool(flag)) << flag;
}

TEST_F(ShieldWear, TheShieldFlagAndWeaknessFollowTheClipsEvents) {
  damage().blocking();
  EXPECT_TRUE(anim().GetBool("Blocking"));
  damage().StopBlocking();
  EXPECT_FALSE(anim().GetBool("Blocking"));
  // The flag is raised again in between, so ShieldOff is seen to lower it by itself.
  damage().blocking();
  damage().ShieldOff();
  EXPECT_FALSE(anim().GetBool("Blocking"));
  damage().weak();
  EXPECT_TRUE(anim().GetBool("Weak"));

  // The fighter's own block state raises the flag, and a blocked hit wears the shield.
  anim().SetBool("Weak", false);
  // The fighter gets into its block state through the "Jump" parameter, and ten frames leave time
  // for the transition.
  anim().SetBool("Jump", true);
  StepFrames(10);
  EXPECT_EQ(State(&player()), "Block");
  EXPECT_TRUE(anim().GetBool("Blocking"));
  Face(0.f);  // head-on to the attack
  damage().ReceiveHit(*MakeAttack(1, ""));
  EXPECT_EQ(State(&player()), "BlockHit");
  // The BlockHit state is there as soon as the hit is received; the wear is read two frames later.
  StepFrames(2);
  EXPECT_FLOAT_EQ(damage().shieldDamage, 1.f);
}

TEST_F(ShieldWear, FreezingProtectionLastsTwelveSecondsFromTheFirstCall) {
  damage().MakeUnfrozable();
  StepSeconds(6.f);
  // The second call comes at 6 s. The checks at 11.9 s and 12.1 s show that the end stays at 12 s;
  // had this call extended it, the protection would last until 18 s.
  damage().MakeUnfrozable();
  StepSeconds(5.9f);
  EXPECT_TRUE(damage().unfrozable);
  StepSeconds(0.2f);
  EXPECT_FALSE(damage().unfrozable) << "the first scheduled end wins";
}

TEST_F(ShieldWear, TheSpecialsEndResetsTheMeterOnlyForThePlayersFighterInSurvival) {
  engine::Transform* meterObject = hud_->transform().Find("SpecialMeter");
  ASSERT_NE(meterObject, nullptr);
  SpecialAtk* meter = meterObject->object().GetComponent<SpecialAtk>();
  ASSERT_NE(meter, nullptr);
  // The checks below read this meter, so it has to be the one the static reference names.
  ASSERT_EQ(SpecialAtk::specialAtk.get(), meter);
  engine::Object* button = GameController::i->SpecialButton.get();
  // Only the active flag of the button is read, so a plain object does when the game controller
  // has none.
  if (!button) {
    button = runtime.CreateObject("SpecialButton");
    GameController::i->SpecialButton = button;
  }

  // The computer's fighter: nothing.
  Mode(GameMode::Survival);
  // Charges the meter first, because an empty one could not show that the computer's reset left it
  // alone.
  for (int n = 0; n < 5; ++n) meter->ChargeSpecial(0.1f);
  Cpu().specialCharge = 3.f;
  Cpu().ResetSpecialAtk();
  EXPECT_EQ(Cpu().specialCharge, 3.f);
  EXPECT_GT(meter->fill(), 0.f);

  // The player's in survival: the charge and the meter empty, the button stays.
  button->SetActive(true);
  damage().specialCharge = 3.f;
  damage().ResetSpecialAtk();
  EXPECT_EQ(damage().specialCharge, 0.f);
  EXPECT_EQ(meter->fill(), 0.f);
  EXPECT_TRUE(button->activeSelf());

  // In every other mode: the button hides, the meter stays.
  Mode(GameMode::SinglePlayer);
  // The survival case emptied the meter, so it is charged again before checking that this mode
  // keeps it.
  meter->ChargeSpecial(0.1f);
  damage().ResetSpecialAtk();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_GT(meter->fill(), 0.f);
}

}  // namespace
}  // namespace vantor::testing
