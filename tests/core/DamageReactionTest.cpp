// The damage meter's reaction choice: one hit on the player's fighter in a given situation, and
// what it plays, how far the meter rises, the knock-back and whether the shield blows up.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "attacks/ConfigAttackLayer.h"
#include "core/DamageFixture.h"

namespace vantor::testing {
namespace {

// The fighters' distance once the player's fighter is moved to the origin: the computer's fighter
// stays where it was created, at (-5, 0, -5).
const float kFighterDistance = std::sqrt(50.f);

// The values a hit writes into AnimationMovement. With the fighter facing forward, a negative
// vertical pushes it back, as in the -0.17 of a blocked head-on hit, and a positive one moves it
// forward, as in the 0.15 of the forward dodge.
struct Push {
  float horizontal;
  float vertical;
};

// One row of the table: the situation to set up, then everything expected straight after a single
// hit. Rows are filled by position, so a new field or a changed order affects every row. The name
// also becomes part of the test's name, so it must be unique and free of spaces and punctuation.
struct ReactionCase {
  const char* name;
  // The situation.
  float strength;
  // Becomes the attack's `effect`. Empty means an ordinary hit, whose reaction follows from
  // strength, shield, meter and heading; most keywords in the table choose the reaction
  // themselves.
  const char* keyword;
  bool blocking;
  bool weak;
  bool awakened;
  const char* fighter;  // Sora: Air, Amon: Fire
  // The meter before the hit. The level limits fit a meter that has already taken a first step of
  // 0.5, so 4.5 counts as 5 and 10 as 10.5.
  float meter;
  float attackYaw;      // the attack's heading; the fighter faces 0 (180 is head-on)
  // Matters mostly for a weak fighter, whose next reaction depends on the current one (hit1 leads
  // to hitBlocking, hit2 to hitBackFlip), and for "Freeze", which turns a hit from behind into the
  // plain hit1.
  const char* state;    // the fighter's state when hit
  // What follows.
  const char* played;   // the state the fighter is in right after the hit
  // The total rise of the whole hit, in steps of 0.5: 1.0 for most ordinary hits, 0.5 for a
  // blocked one, 1.5 when strength 3 breaks the shield and 0 for an awakened fighter's block. The
  // expected special charge is derived from it as well.
  float meterRise;
  // Empty is an expectation too: the test then requires that the hit did not set the fighter
  // moving.
  std::optional<Push> push;  // knock-back written by the hit, if any
  bool shieldBreak;          // the shield-explosion effect was made
};

// GoogleTest prints a failing row through this operator; without it the report would show the
// struct's raw bytes. It must stay in the struct's namespace to be found.
std::ostream& operator<<(std::ostream& os, const ReactionCase& c) { return os << c.name; }

// Headings are relative to a fighter facing 0. The rows at exactly -45 and 45 expect side hits, so
// the sector that counts as a hit from behind ends just short of those angles.
constexpr float kHeadOn = 180.f;
constexpr float kFromBehind = 0.f;    // travelling the way the fighter faces
constexpr float kFromRight = -90.f;   // travelling toward the fighter's left
constexpr float kFromLeft = 90.f;

// Rows come in pairs around each limit. Strength 2 at meter 4.5 reaches exactly 5 with the first
// 0.5 and still plays hit1; at 5.5 it reaches 6 and plays hit2. These level limits must be
// exceeded, whereas the hit12 and hit23 keywords switch on reaching theirs: hit12 at 9.5 reaches
// 10 and already plays hit2, and hit23 at 4.5 reaches 5 and plays Fall 3. When changing a limit,
// adjust the rows on both sides of it.
const std::vector<ReactionCase> kCases = {
    // --- hit level: strength, shield and meter ---
    {"Strength1HeadOnHit1", 1, "", false, false, false, "Amon", 0, kHeadOn, "Movement", "hit1", 1.0f, {}, false},
    {"Strength1BlockedOnlyBlockHit", 1, "", true, false, false, "Amon", 0, kHeadOn, "Movement", "BlockHit", 0.5f,
     Push{0, -0.17f}, false},
    {"Strength0LevelZeroOnlyBlockHit", 0, "", false, false, false, "Amon", 0, kHeadOn, "Movement", "BlockHit", 1.0f,
     Push{0, -0.17f}, false},
    {"MeterReachingFiveKeepsLevel2", 2, "", false, false, false, "Amon", 4.5f, kHeadOn, "Movement", "hit1", 1.0f, {},
     false},
    {"MeterAboveFiveGivesLevel3", 2, "", false, false, false, "Amon", 5.5f, kHeadOn, "Movement", "hit2", 1.0f, {},
     false},
    {"MeterReachingTenKeepsLevel3", 2, "", false, false, false, "Amon", 9.5f, kHeadOn, "Movement", "hit2", 1.0f, {},
     false},
    {"MeterAboveTenGivesLevel4", 2, "", false, false, false, "Amon", 10.f, kHeadOn, "Movement", "Fall 3", 1.0f, {},
     false},
    {"MeterReachingThirtyKeepsLevel3", 1, "", false, false, false, "Amon", 29.5f, kHeadOn, "Movement", "hit2", 1.0f,
     {}, false},
    {"MeterAboveThirtyGivesLevel4", 1, "", false, false, false, "Amon", 30.f, kHeadOn, "Movement", "Fall 3", 1.0f,
     {}, false},
    {"Strength4IsAboveLevel3", 4, "", false, false, false, "Amon", 0, kHeadOn, "Movement", "Fall 3", 1.0f, {}, false},
    {"HighMeterLiftsStrength3ToFall", 3, "", false, false, false, "Amon", 10.5f, kHeadOn, "Movement", "Fall 3", 1.0f,
     {}, false},
    {"Strength2AgainstShieldBlocks", 2, "", true, false, false, "Amon", 0, kHeadOn, "Movement", "BlockHit", 0.5f,
     Push{0, -0.17f}, false},
    {"Strength3BreaksTheShield", 3, "", true, false, false, "Amon", 0, kHeadOn, "Movement", "hit1", 1.5f, {}, true},
    // --- the direction of the hit ---
    {"SameHeadingIsABackHit", 1, "", false, false, false, "Amon", 0, kFromBehind, "Movement", "BackHit", 1.0f, {},
     false},
    {"StrongBackHitCostsOneStep", 3, "", false, false, false, "Amon", 0, kFromBehind, "Movement", "BackHit", 0.5f, {},
     false},
    {"FromTheRightThrowsLeft", 1, "", false, false, false, "Amon", 0, kFromRight, "Movement", "LeftHit", 1.0f, {},
     false},
    {"FromTheRightHurtThrowsFarLeft", 1, "", false, false, false, "Amon", 6, kFromRight, "Movement", "LeftHit2", 1.0f,
     {}, false},
    {"StrongFromTheRight", 3, "", false, false, false, "Amon", 0, kFromRight, "Movement", "LeftHit2", 0.5f, {}, false},
    {"FromTheLeftThrowsRight", 1, "", false, false, false, "Amon", 0, kFromLeft, "Movement", "RightHit", 1.0f, {},
     false},
    {"Exactly45IsASideHit", 1, "", false, false, false, "Amon", 0, -45.f, "Movement", "LeftHit", 1.0f, {}, false},
    {"ExactlyMinus45IsTheOtherSide", 1, "", false, false, false, "Amon", 0, 45.f, "Movement", "RightHit", 1.0f, {},
     false},
    {"SideKeywordFollowsTheDirection", 1, "LeftAttack", false, false, false, "Amon", 0, kFromRight, "Movement",
     "LeftHit", 1.0f, {}, false},
    {"FrozenFighterTakesThePlainHit", 1, "", false, false, false, "Amon", 0, kFromBehind, "Freeze", "hit1", 1.0f, {},
     false},
    {"PosBehind", 1, "Pos", false, false, false, "Amon", 0, kHeadOn, "Movement", "BackHit", 1.0f, {}, false},
    {"FrontIsPlain", 1, "Front", false, false, false, "Amon", 0, kFromBehind, "Movement", "hit1", 1.0f, {}, false},
    // --- the Air fighter's dodges with the shield up ---
    {"AirDodgesRight", 1, "", true, false, false, "Sora", 0, kFromRight, "Movement", "BlockHit", 0.5f,
     Push{-0.2f, -0.2f / kFighterDistance}, true},
    {"AirDodgesLeftFurtherWhenHurt", 1, "", true, false, false, "Sora", 6, kFromLeft, "Movement", "BlockHit", 0.5f,
     Push{0.3f, -0.3f / kFighterDistance}, true},
    {"AirTooHurtToDodge", 1, "", true, false, false, "Sora", 12, kFromRight, "Movement", "LeftHit2", 0.5f, {}, false},
    {"AirDodgesForward", 1, "", true, false, false, "Sora", 0, kFromBehind, "Movement", "BlockHit", 0.5f,
     Push{0, 0.15f}, true},
    {"OtherElementsDoNotDodge", 1, "", true, false, false, "Amon", 0, kFromRight, "Movement", "LeftHit", 1.0f, {},
     false},
    // --- the weak combo ---
    {"WeakInHit1", 1, "", false, true, false, "Amon", 0, kHeadOn, "hit1", "hitBlocking", 0.5f, {}, false},
    {"WeakInHit1Strong", 3, "", false, true, false, "Amon", 0, kHeadOn, "hit1", "hit2", 0.5f, {}, false},
    {"WeakInHit2", 1, "", false, true, false, "Amon", 0, kHeadOn, "hit2", "hitBackFlip", 0.5f, {}, false},
    {"WeakInFall3", 1, "", false, true, false, "Amon", 0, kHeadOn, "Fall 3", "hit2", 0.5f, {}, false},
    {"WeakInBackFlip", 1, "", false, true, false, "Amon", 0, kHeadOn, "hitBackFlip", "hit1", 0.5f, {}, false},
    {"WeakOtherwise", 2, "", false, true, false, "Amon", 0, kHeadOn, "Movement", "hitBackFlip", 0.5f, {}, false},
    {"WeakAndDeepInTheMeter", 1, "", false, true, false, "Amon", 20.5f, kHeadOn, "hit1", "Fall 3", 0.5f, {}, false},
    // --- the awakened fighter ---
    {"AwakenedLightHit", 1, "", false, false, true, "Amon", 0, kHeadOn, "Movement", "hitBlocking", 0.5f, {}, true},
    {"AwakenedStrength3", 3, "fall3", false, false, true, "Amon", 0, kHeadOn, "Movement", "hit1", 0.5f, {}, true},
    {"AwakenedBlocksLightly", 1, "", true, false, true, "Amon", 0, kHeadOn, "Movement", "BlockHit", 0.0f,
     Push{0, -0.14f}, false},
    {"AwakenedBlocks", 2, "", true, false, true, "Amon", 0, kHeadOn, "Movement", "BlockHit", 0.0f, Push{0, -0.17f},
     false},
    {"AwakenedFromTheRight", 3, "", false, false, true, "Amon", 6, kFromRight, "Movement", "LeftHit", 0.5f, {}, false},
    {"AwakenedStrength4IsAPlainHit", 4, "", false, false, true, "Amon", 0, kHeadOn, "Movement", "Fall 3", 1.0f, {},
     false},
    // --- keywords ---
    {"NoDoesNothing", 3, "No", false, false, false, "Amon", 0, kHeadOn, "Movement", "Movement", 0.0f, {}, false},
    {"Poison", 1, "poison", false, false, false, "Amon", 0, kHeadOn, "Movement", "cof", 0.5f, {}, false},
    {"Fall3", 1, "fall3", false, false, false, "Amon", 0, kHeadOn, "Movement", "Fall 3", 0.5f, {}, false},
    {"Flip", 1, "flip", false, false, false, "Amon", 0, kHeadOn, "Movement", "hitBackFlip", 0.5f, {}, false},
    {"Dizzy", 1, "dizzy", false, false, false, "Amon", 0, kHeadOn, "Movement", "dizzy", 0.5f, {}, false},
    {"BranchPrison", 1, "branchPrison", false, false, false, "Amon", 0, kHeadOn, "Movement", "PrisonFree", 0.5f, {},
     false},
    {"Hit12Light", 1, "hit12", false, false, false, "Amon", 9, kHeadOn, "Movement", "hit1", 0.5f, {}, false},
    {"Hit12Heavy", 1, "hit12", false, false, false, "Amon", 9.5f, kHeadOn, "Movement", "hit2", 0.5f, {}, false},
    {"Hit23Light", 1, "hit23", false, false, false, "Amon", 4, kHeadOn, "Movement", "hit2", 0.5f, {}, false},
    {"Hit23Heavy", 1, "hit23", false, false, false, "Amon", 4.5f, kHeadOn, "Movement", "Fall 3", 0.5f, {}, false},
    {"NoHitOnAWeakFighter", 1, "NoHit", false, true, false, "Amon", 0, kHeadOn, "hit2", "hit2", 0.5f, {}, false},
    {"NoHit", 1, "NoHit", false, false, false, "Amon", 12, kHeadOn, "Movement", "hit2", 0.5f, {}, false},
    {"KeywordWinsOverTheShield", 1, "hit2", true, false, false, "Amon", 0, kHeadOn, "Movement", "hit2", 0.5f, {},
     false},
    {"UnknownKeywordOnlyCostsAStep", 5, "hit5", false, false, false, "Amon", 0, kHeadOn, "Movement", "Movement", 0.5f,
     {}, false},
};

// Adds the table row to the battle fixture. WithParamInterface is used instead of TestWithParam
// because the fixture already brings in the GoogleTest base class, which must not be inherited
// twice.
class ReactionChoice : public DamageFixture, public ::testing::WithParamInterface<ReactionCase> {};

// Sets up the row's situation, lands one hit and checks the results without stepping a frame, so
// the values are those written by ReceiveHit itself, before movement or animation can change them.
TEST_P(ReactionChoice, PlaysTheStateRaisesTheMeterAndPushes) {
  const ReactionCase& c = GetParam();
  // The battle starts here and not in SetUp because the player's fighter is a column of the table.
  // StartWith also places that fighter at the origin facing 0, which the attack positions and
  // kFighterDistance rely on.
  StartWith(c.fighter);
  anim().Play(c.state);
  anim().SetBool("Blocking", c.blocking);
  anim().SetBool("Weak", c.weak);
  hub().awakening = c.awakened;
  // Written directly, so the starting meter is reached without the side effects that GetDamage has
  // on attacks and events.
  damage().Damage = c.meter;
  // Clears whatever the start of the battle left behind, so a push seen afterwards comes from the
  // hit.
  movement().moving = false;
  movement().horizontal = movement().vertical = 0.f;
  // For "Pos" the attack sits at z = -1, behind the fighter, yet keeps the head-on heading of 180.
  // The expected BackHit thus shows that this keyword goes by position. The std::string makes the
  // comparison look at the text instead of the pointers.
  engine::Object* attack = MakeAttack(c.strength, c.keyword, c.attackYaw,
                                      std::string(c.keyword) == "Pos" ? engine::Vector3{0.f, 1.f, -1.f}
                                                                      : engine::Vector3{0.f, 1.f, 1.f});

  damage().ReceiveHit(*attack);

  EXPECT_EQ(State(&player()), c.played);
  EXPECT_NEAR(damage().Damage - c.meter, c.meterRise, 1e-5f);
  // The animator holds its own copy of the meter, which the hit must bring up to date.
  EXPECT_FLOAT_EQ(anim().GetFloat("Damage"), damage().Damage);
  // Every kMeterStep of rise earns 0.75 of special charge, so a hit worth two steps must give 1.5
  // and one that leaves the meter alone must give nothing.
  EXPECT_NEAR(damage().specialCharge, c.meterRise / DamageOnCollision::kMeterStep * 0.75f, 1e-4f);
  if (c.push) {
    EXPECT_TRUE(movement().moving);
    EXPECT_NEAR(movement().horizontal, c.push->horizontal, 1e-5f);
    // A sideways dodge also has a small vertical part, its size divided by the distance between
    // the fighters: 0.2 / 7.07 is about 0.028, and the longer 0.3 dodge gives about 0.042. Moving
    // either fighter in the fixture changes these numbers.
    EXPECT_NEAR(movement().vertical, c.push->vertical, 1e-5f);
  } else {
    EXPECT_FALSE(movement().moving);
  }
  // Counts the marker objects made from the template that StartWith put in place of the real
  // effect. Comparing with 0 also catches an explosion in rows that expect none.
  EXPECT_EQ(Bursts(), c.shieldBreak ? 1 : 0);
  // The hit-level break clears the shield; the Air dodge and the awakened light hit do not.
  if (c.shieldBreak && c.strength > 2.f && !c.awakened) {
    EXPECT_FALSE(anim().GetBool("Blocking"));
  }
}

// The row's name replaces the default numeric suffix, so a single case can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, ReactionChoice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReactionCase>& info) { return std::string(info.param.name); });

// --- sequences that the table cannot show ---------------------------------------------------------

class ReactionSequence : public DamageFixture {
 protected:
  // The base set-up has to run first, because StartWith creates its objects in the runtime. Amon
  // is a Fire fighter, which keeps the Air fighter's dodges out of these sequences.
  void SetUp() override {
    DamageFixture::SetUp();
    StartWith("Amon");
  }
};

// Follows unTrap through its cycle: 0 lets a prison catch and sets it to 1, a further prison while
// it is 1 strikes and sets it back to 0, and an undisturbed catch returns to 0 with time. The two
// counters tell the catch event from the strike event.
TEST_F(ReactionSequence, APrisonCatchesOnceThenKnocksOverUntilClearedOrTenSecondsPass) {
  int caught = 0, struck = 0;
  struct Listener : engine::Component {
    int* caught;
    int* struck;
    void Trap(int) { ++*caught; }
    void Hit(int) { ++*struck; }
  };
  auto* listener = runtime.CreateObject("Prison")->AddComponent<Listener>();
  listener->caught = &caught;
  listener->struck = &struck;
  StepFrames(1);  // the event hub registers on its first frame
  ASSERT_TRUE(GameEvents::i);
  GameEvents::i->OnPlayerPrisonTrap.Add(*listener, &Listener::Trap);
  GameEvents::i->OnPlayerPrisonHit.Add(*listener, &Listener::Hit);
  // A frame has passed since the battle was set up, so the fighter is put back at the origin; the
  // distances below are measured from there.
  Face(0.f);

  // Height 0 makes the distance exactly 1. At the default height of 1 it would be about 1.41 in
  // space, more than the 1.3 that is too far further down.
  damage().ReceiveHit(*MakeAttack(1, "prison", kHeadOn, {0.f, 0.f, 1.f}));
  EXPECT_EQ(State(&player()), "PrisonFree");
  EXPECT_EQ(damage().unTrap, 1.f);
  EXPECT_EQ(caught, 1);

  // A second prison within 10 s knocks the fighter over and clears the catch, so a third catches.
  damage().ReceiveHit(*MakeAttack(1, "prison", kHeadOn, {0.f, 0.f, 1.f}));
  EXPECT_EQ(State(&player()), "hitBackFlip");
  EXPECT_EQ(damage().unTrap, 0.f);
  EXPECT_EQ(struck, 1);
  damage().ReceiveHit(*MakeAttack(1, "prison", kHeadOn, {0.f, 0.f, 1.f}));
  EXPECT_EQ(State(&player()), "PrisonFree");
  EXPECT_EQ(caught, 2);

  // Too far to catch: struck.
  damage().unTrap = 0.f;
  // unTrap was just reset, so distance is all that can turn this catch into a strike. The limit
  // lies somewhere from 1 up to 1.3.
  damage().ReceiveHit(*MakeAttack(1, "prison", kHeadOn, {0.f, 0.f, 1.3f}));
  EXPECT_EQ(State(&player()), "hitBackFlip");
  EXPECT_EQ(struck, 2);

  // A catch clears itself 10 s later.
  damage().ReceiveHit(*MakeAttack(1, "prison", kHeadOn, {0.f, 0.f, 1.f}));
  EXPECT_EQ(damage().unTrap, 1.f);
  // The two waits bracket the 10 seconds: still caught at 9.9, released by 10.1. No frame was
  // stepped between the earlier catches and this one, so they all started at the same moment and
  // none can run out sooner.
  StepSeconds(9.9f);
  EXPECT_EQ(damage().unTrap, 1.f);
  StepSeconds(0.2f);
  EXPECT_EQ(damage().unTrap, 0.f);
}

TEST_F(ReactionSequence, TheFreezingUpAttackFreezesUnlessBlockedUnfrozableOrAwakened) {
  // Blocked with a low meter: only a push.
  anim().SetBool("Blocking", true);
  // Freezing depends on the attack's name as well as its keyword, so these hits pass
  // kFreezeUpAttack; the "IceBall(Clone)" at the end has the keyword alone and does not freeze.
  damage().ReceiveHit(*MakeAttack(1, "freeze", kHeadOn, {0.f, 1.f, 1.f}, DamageOnCollision::kFreezeUpAttack));
  EXPECT_FALSE(anim().GetBool("Freeze"));
  EXPECT_TRUE(movement().moving);
  EXPECT_FLOAT_EQ(movement().vertical, -0.17f);
  // The blocked freeze costs a single step of 0.5, while the one that succeeds further down costs
  // 1.
  EXPECT_FLOAT_EQ(damage().Damage, 0.5f);
  anim().SetBool("Blocking", false);

  // Protected from freezing: a plain hit.
  damage().unfrozable = true;
  damage().ReceiveHit(*MakeAttack(1, "freeze", kHeadOn, {0.f, 1.f, 1.f}, DamageOnCollision::kFreezeUpAttack));
  EXPECT_EQ(State(&player()), "hit1");
  EXPECT_FALSE(anim().GetBool("Freeze"));
  damage().unfrozable = false;

  // An awakened fighter is not frozen by a strength-3 one, but is by strength 4.
  hub().awakening = true;
  damage().ReceiveHit(*MakeAttack(3, "freeze", kHeadOn, {0.f, 1.f, 1.f}, DamageOnCollision::kFreezeUpAttack));
  EXPECT_EQ(State(&player()), "hit1");
  EXPECT_FALSE(anim().GetBool("Freeze"));
  // The earlier hits have already raised the meter, so the freeze is measured as a difference.
  const float before = damage().Damage;
  damage().ReceiveHit(*MakeAttack(4, "freeze", kHeadOn, {0.f, 1.f, 1.f}, DamageOnCollision::kFreezeUpAttack));
  EXPECT_TRUE(anim().GetBool("Freeze"));
  EXPECT_FLOAT_EQ(damage().Damage - before, 1.f);
  // The Freeze flag is set by the hit itself, but the animator needs frames to reach the state, so
  // up to one second is allowed.
  EXPECT_TRUE(StepUntil([&] { return State(&player()) == "Freeze"; }, 1.f));

  // Already frozen: nothing more. Another attack name: nothing.
  const float frozen = damage().Damage;
  damage().ReceiveHit(*MakeAttack(4, "freeze", kHeadOn, {0.f, 1.f, 1.f}, DamageOnCollision::kFreezeUpAttack));
  damage().ReceiveHit(*MakeAttack(4, "freeze", kHeadOn, {0.f, 1.f, 1.f}, "IceBall(Clone)"));
  // Two hits at 0.5 each make the 1.0 checked next, while the state stays as it was.
  EXPECT_EQ(State(&player()), "Freeze");
  EXPECT_FLOAT_EQ(damage().Damage - frozen, 1.f);  // the meter steps of the two keyword hits only
}

TEST_F(ReactionSequence, AFrozenFighterBreaksFreeWhenItsOpponentTurnsWeak) {
  damage().ReceiveHit(*MakeAttack(4, "freeze", kHeadOn, {0.f, 1.f, 1.f}, DamageOnCollision::kFreezeUpAttack));
  ASSERT_TRUE(StepUntil([&] { return State(&player()) == "Freeze"; }, 1.f));
  // Shows that the freeze does not end by itself within 0.6 s, so the release below can be put
  // down to the opponent's Weak flag.
  StepSeconds(0.6f);
  EXPECT_EQ(State(&player()), "Freeze");
  Anim(Opponent()).SetBool("Weak", true);
  StepFrames(1);
  // After a single frame the transition may still be under way, so the test asks where the
  // animator is heading instead of which state it is in.
  EXPECT_EQ(Heading(&player()), "hit1");
}

TEST_F(ReactionSequence, EveryAcceptedHitRaisesTheDamageEventUnlessItsKeywordIsExcepted) {
  int raised = 0;
  damage().onDamageRecived.AddListener([&] { ++raised; });
  // Added to the fighter's own list of exceptions, so entries already there stay in force.
  damage().onDamageEventExeptions.push_back("dizzy");
  damage().ReceiveHit(*MakeAttack(1, ""));
  damage().ReceiveHit(*MakeAttack(1, "No"));  // no reaction, but a hit all the same
  damage().ReceiveHit(*MakeAttack(1, "branchPrison"));
  damage().ReceiveHit(*MakeAttack(1, "dizzy"));
  // Four hits must give exactly two events: a third would mean that an excepted keyword got
  // through, and fewer that an ordinary hit went unannounced.
  EXPECT_EQ(raised, 2);
}

// Calls GetDamage directly, without a hit or a reaction, to follow what a meter rise does to the
// attacks listed for the fighter's side.
TEST_F(ReactionSequence, AMeterRiseWeakensTheSidesAttacksAndRemovesItsShieldsNowAndLater) {
  // Makes an attack and enters it in the registry list of its layer, which stands for the side it
  // belongs to. The returned Ref lets the test see whether the attack has been removed.
  auto makeListed = [&](const char* name, const char* category, int layer) {
    engine::Object* a = runtime.CreateObject(name);
    a->layer = layer;
    a->AddComponent<ConfigAttackLayer>();
    a->AddComponent<Description>()->category = category;
    AttacksManager::i->GetOwnAttacks(layer).emplace_back(a);
    return engine::Ref<engine::Object>(a);
  };
  StepFrames(1);
  ASSERT_TRUE(AttacksManager::i);
  const int own = player().layer;
  const int other = Opponent()->layer;
  engine::Ref<engine::Object> ball = makeListed("Ball", "", own);
  engine::Ref<engine::Object> shield = makeListed("Shield", "shield", own);
  // The control: an attack listed for the other side, which must come through unchanged.
  engine::Ref<engine::Object> foe = makeListed("FoeBall", "", other);

  int damaged = 0;
  struct Listener : engine::Component {
    int* count;
    // Starts at -1 so that the later comparison with the fighter's layer can't pass unless the
    // event delivered it.
    int layer = -1;
    void Damaged(int l) {
      ++*count;
      layer = l;
    }
  };
  auto* listener = runtime.CreateObject("Prison")->AddComponent<Listener>();
  listener->count = &damaged;
  GameEvents::i->OnPlayerDamaged.Add(*listener, &Listener::Damaged);

  damage().GetDamage(0.5f);
  // The weakening is visible at once, whereas the shield's removal is checked after a further
  // frame.
  EXPECT_TRUE(ball->GetComponent<ConfigAttackLayer>()->playerWeak);
  EXPECT_FALSE(foe->GetComponent<ConfigAttackLayer>()->playerWeak);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(listener->layer, own);
  StepFrames(1);
  EXPECT_FALSE(shield) << "the fighter's shield goes with the hit";
  // An ordinary attack is weakened but stays in play; the shield category is what gets removed.
  EXPECT_TRUE(ball);

  // 0.2 s later the side is weakened again: an attack listed meanwhile is caught too.
  engine::Ref<engine::Object> late = makeListed("LateBall", "", own);
  // Goes past the 0.2 s mark with a margin. LateBall was listed after the first weakening, so its
  // flag can come only from the later one.
  StepSeconds(0.25f);
  EXPECT_TRUE(late->GetComponent<ConfigAttackLayer>()->playerWeak);
}

}  // namespace
}  // namespace vantor::testing
