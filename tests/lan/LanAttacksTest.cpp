// LAN attacks on one phone, the raw test peer playing the other: the host's numbered attacks and
// their announcements, the guest's copies (mirrored layers, exact positions and rotations, removal
// by id), the two ways an attack ends, the hit reactions and their hit points, the messages of one
// hit in their order, the guest's hit points and effects, and the earth prison's capture and burst.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/assets/Assets.h"
#include "engine/physics/Volume.h"
#include "lan/AnimatorEventsController.h"
#include "lan/AtkDescription.h"
#include "lan/AttackComponents_LM.h"
#include "lan/EarthPrisonController.h"
#include "lan/EarthPrison_LM.h"
#include "lan/LanBattleFixture.h"

namespace vantor::testing {
namespace {

using E = NetFastEvent;

// Compares the bytes, so a value that was rounded on the way fails where a comparison with a
// tolerance would pass.
bool SameBits(const engine::Vector3& a, const engine::Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// The components are copied into plain arrays first, so the comparison does not depend on how the
// quaternion is laid out in memory.
bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) {
  const float x[4] = {a.x, a.y, a.z, a.w}, y[4] = {b.x, b.y, b.z, b.w};
  return std::memcmp(x, y, sizeof x) == 0;
}

// Takes the leading code of each payload in arrival order, for checks on message sequences. Each
// payload must be long enough to hold its code.
std::vector<int32_t> Codes(const std::vector<Bytes>& payloads) {
  std::vector<int32_t> codes;
  for (const Bytes& p : payloads) codes.push_back(*LanReader(p).Int());
  return codes;
}

// Fractions that a float cannot hold exactly, so a conversion or rounding in transit would show up
// in the bits.
const engine::Vector3 kAt{1.1f, 0.3f, -2.7f};
const engine::Quaternion kTurn = engine::Quaternion::Euler(0, 33.3f, 0);

// This phone is the host, which decides attacks and hits. Fighter 0 is its own and fighter 1 the
// guest's; the peer's received messages show what the guest is told.
class LanHostAttacks : public LanBattleFixture {
 protected:
  void SetUp() override {
    LanBattleFixture::SetUp();
    ConnectAsHost();
    StartBattle();
    // Discards what the start of the battle sent, so that later drains hold the test's own
    // messages.
    PeerDrains(50);
  }
  static engine::TemplateRef Template(const std::string& name) {
    return engine::Assets::LoadTemplate(AttacksController_LM::kTemplateFolder + name);
  }
  // A bare attack facing `yaw`, with its description.
  engine::Object* Attack(float yaw, int damage, AtkEffect effect = AtkEffect::None, bool unblockable = false) {
    // Made directly and not through the attacks controller, so it is neither announced nor put in
    // the attack list.
    engine::Object* attack = runtime.CreateObject("Attack");
    attack->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    auto* description = attack->AddComponent<AtkDescription>();
    description->damage = damage;
    description->effect = effect;
    description->unblockable = unblockable;
    return attack;
  }
  // The guest's fighter (Fire), facing yaw 0, fresh.
  PlayerController_LM& Victim(float hp) {
    PlayerController_LM& victim = *record(1);
    victim.hp = hp;
    // These flags change the reaction to the next hit, so leftovers from an earlier case must go,
    // above all weak, which an unblocked hit sets.
    victim.isBlocking = victim.awake = victim.weak = victim.unfrozable = false;
    fighter(1)->transform().SetRotation(engine::Quaternion::identity());
    // A weak fighter's reaction depends on the state being played, so that is put back as well.
    fighter(1)->GetComponent<engine::StateMachine>()->Play("FireMovement");
    return victim;
  }
};

TEST_F(LanHostAttacks, IdsAreSharedByBothFightersAnnouncedExactlyAndStartAgainAfterPlayAgain) {
  engine::TemplateRef basic = Template("BasicAirAtk");
  ASSERT_TRUE(basic);
  engine::Object* made[3] = {attacks->CreateAndSendAttack(basic, fighter(0)->layer, 0, kAt, kTurn),
                             attacks->CreateAndSendAttack(basic, fighter(1)->layer, 1, kAt, kTurn),
                             attacks->CreateAndSendAttack(basic, fighter(0)->layer, 0, kAt, kTurn)};
  // The host fighter's attacks end up on layer 11 and the guest fighter's on layer 10.
  const int layers[3] = {11, 10, 11};
  std::vector<AttackMessage> sent;
  const std::vector<Bytes> payloads = PeerDrains();
  // Charge messages arrive in between; they do not decode as attacks and drop out here.
  for (const Bytes& p : payloads)
    if (std::optional<AttackMessage> m = DecodeAttack(p)) sent.push_back(*m);
  ASSERT_EQ(sent.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(made[i]);
    EXPECT_EQ(made[i]->GetComponent<AtkDescription>()->id, i);
    EXPECT_EQ(made[i]->layer, layers[i]);
    EXPECT_EQ(sent[i].id, i);
    EXPECT_EQ(sent[i].layer, layers[i]);
    EXPECT_EQ(sent[i].attack, AtkName::BasicAirAtk);
    EXPECT_TRUE(SameBits(sent[i].position, kAt));
    EXPECT_TRUE(SameBits(sent[i].rotation, kTurn));
  }
  // Each announcement is followed by its owner's charge.
  EXPECT_EQ(Codes(payloads)[0], static_cast<int32_t>(E::Attack));
  EXPECT_EQ(Codes(payloads)[1], static_cast<int32_t>(E::SpecialCharge));
  EXPECT_EQ(attacks->attackList.size(), 3u);
  EXPECT_EQ(attacks->createdCount(), 3);

  // Playing again empties the list and restarts the numbering, so the next attack gets id 0 and
  // not 3.
  tasks->ResetAll();
  EXPECT_TRUE(attacks->attackList.empty());
  tasks->StartGame();
  Step();
  Step();
  engine::Object* again = attacks->CreateAndSendAttack(basic, fighter(0)->layer, 0, kAt, kTurn);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetComponent<AtkDescription>()->id, 0);
}

TEST_F(LanHostAttacks, ContactEndsSpareIndestructibleAttacksTimedEndsDoNotAndGuestOnlyMessagesAreIgnored) {
  // The Ref reads as empty once its object is destroyed, which is how the checks below see the
  // removal.
  engine::Ref<engine::Object> special(attacks->CreateAndSendAttack(Template("SpecialAirTwisterAtk"), 9, 0, kAt, kTurn));
  engine::Ref<engine::Object> basic(attacks->CreateAndSendAttack(Template("BasicAirAtk"), 9, 0, kAt, kTurn));
  ASSERT_TRUE(special && basic);
  ASSERT_TRUE(special->GetComponent<AtkDescription>()->indestructible);
  PeerDrains(50);
  // False marks an end by contact, which an indestructible attack survives without a message; true
  // marks a timed end, which removes it.
  destroyer->DestroyAndSendDestroyMsg(*special, false);
  Step();
  EXPECT_TRUE(special);
  EXPECT_FALSE(HasCode(PeerDrains(50), E::DestroyAtk));
  destroyer->DestroyAndSendDestroyMsg(*special, true);
  Step();
  EXPECT_FALSE(special);
  std::vector<Bytes> sent = PeerDrains();
  ASSERT_EQ(sent.size(), 1u);
  // The special attack was created first, so its id is 0.
  EXPECT_EQ(DecodeTypedInt(sent[0], E::DestroyAtk), 0);
  EXPECT_EQ(attacks->attackList.size(), 1u);
  // A destroy message reaching the host is not for it.
  PeerSends(EncodeTypedInt(E::DestroyAtk, 1));
  // A few frames give the message time to arrive; id 1 is the basic attack, which must still be
  // there.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(basic);
}

TEST_F(LanHostAttacks, ReactionsFollowImpactLevelDirectionBlockAndEffect) {
  struct Case {
    const char* what;
    int damage;
    float hp;
    float attackYaw;  // the victim faces 0: 180 is head-on, 0 from behind, -90 from its right
    bool blocking, awake;
    AtkEffect effect;
    NetAnimation reaction;
    float hpAfter;
    bool blockingAfter;
  };
  // Damage 3 at 20 hit points is impact 2 and costs 2, leaving 18. Being awake lowers that impact
  // to 0 and a broken block lowers it to 1; both then cost the least loss of 1, leaving 19. A
  // blocked light hit costs a quarter of that, leaving 19.75. Effects such as Hit3 replace the
  // reaction, even from behind, but not the loss.
  const Case cases[] = {
      {"damage 1 at 20: impact 0, Hit0, the least loss", 1, 20, 180, false, false, AtkEffect::None, NetAnimation::Hit0,
       19, false},
      {"damage 5 at 3: impact 7, Hit3, the most loss", 5, 3, 180, false, false, AtkEffect::None, NetAnimation::Hit3, 0,
       false},
      {"from behind is BackHit whatever the level", 5, 3, 0, false, false, AtkEffect::None, NetAnimation::BackHit, 0,
       false},
      {"from the right at level 0", 1, 20, -90, false, false, AtkEffect::None, NetAnimation::RightHit, 19, false},
      {"from the left at level 2", 3, 20, 90, false, false, AtkEffect::None, NetAnimation::LeftHit2, 18, false},
      {"awake takes impact 2 lower", 3, 20, 180, false, true, AtkEffect::None, NetAnimation::Hit0, 19, false},
      {"a head-on light hit is blocked for a quarter", 1, 20, 180, true, false, AtkEffect::None,
       NetAnimation::FireBlockHit, 19.75f, true},
      {"the same from the side breaks the block, impact 1 lower", 1, 20, -90, true, false, AtkEffect::None,
       NetAnimation::RightHit, 19, false},
      {"a heavy head-on hit breaks the block", 3, 20, 180, true, false, AtkEffect::None, NetAnimation::Hit1, 19, false},
      {"Hit3 overrides", 1, 20, 0, false, false, AtkEffect::Hit3, NetAnimation::Hit3, 19, false},
      {"EarthStun overrides", 1, 20, 180, false, false, AtkEffect::EarthStun, NetAnimation::EarthPrisonFree, 19, false},
      {"a freezing hit freezes", 1, 20, 180, false, false, AtkEffect::Freeze, NetAnimation::Freeze, 19, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerController_LM& victim = Victim(c.hp);
    victim.isBlocking = c.blocking;
    victim.awake = c.awake;
    engine::Object* attack = Attack(c.attackYaw, c.damage, c.effect);
    // Despite its name this call applies the hit: it takes the hit points, may end the block and
    // sets weak. It must run once for each case, before the checks.
    EXPECT_EQ(hits->GetHitAnimationName(*attack, *fighter(1)), c.reaction);
    EXPECT_FLOAT_EQ(victim.hp, c.hpAfter);
    EXPECT_EQ(victim.isBlocking, c.blockingAfter);
    // A hit that is not blocked leaves the fighter weak, while a held block does not.
    EXPECT_EQ(victim.weak, !c.blockingAfter);
  }
}

TEST_F(LanHostAttacks, WeakFightersChainByStateAndAFreezeGivesTenSecondsOfImmunity) {
  struct Chain {
    const char* state;
    NetAnimation reaction;
  };
  // For a fighter already weak, the state being played picks the next reaction: Hit1 and Hit0
  // alternate, Hit2 leads to HitFlip and HitFlip back to Hit1. The movement state is no part of
  // the chain and gives the plain Hit0 of a light hit.
  for (const Chain& c :
       {Chain{"Hit1", NetAnimation::Hit0}, Chain{"Hit0", NetAnimation::Hit1}, Chain{"Hit2", NetAnimation::HitFlip},
        Chain{"HitFlip", NetAnimation::Hit1}, Chain{"FireMovement", NetAnimation::Hit0}}) {
    SCOPED_TRACE(c.state);
    PlayerController_LM& victim = Victim(20);
    victim.weak = true;
    // Played after Victim, which puts the fighter back in its movement state.
    fighter(1)->GetComponent<engine::StateMachine>()->Play(c.state);
    EXPECT_EQ(hits->GetHitAnimationName(*Attack(180, 1), *fighter(1)), c.reaction);
  }
  PlayerController_LM& victim = Victim(20);
  EXPECT_EQ(hits->GetHitAnimationName(*Attack(180, 1, AtkEffect::Freeze), *fighter(1)), NetAnimation::Freeze);
  EXPECT_TRUE(victim.unfrozable);
  // The freezing hit left the fighter weak. Clearing that takes the chain out of play, so Hit0
  // here comes from the immunity alone.
  victim.weak = false;
  EXPECT_EQ(hits->GetHitAnimationName(*Attack(180, 1, AtkEffect::Freeze), *fighter(1)), NetAnimation::Hit0);
  victim.awake = true;
  // With the immunity cleared, being awake is the one thing left that can prevent the freeze.
  victim.unfrozable = false;
  EXPECT_NE(hits->GetHitAnimationName(*Attack(180, 3, AtkEffect::Freeze), *fighter(1)), NetAnimation::Freeze)
      << "awake";
}

TEST_F(LanHostAttacks, OneHitSendsChargeShieldBreakHitPointsReactionAndEffectCleanInThatOrder) {
  PlayerController_LM& victim = Victim(20);
  victim.isBlocking = true;
  fighter(1)->GetComponent<ShieldManager>()->StartShield();
  // Raising the shield may send messages of its own, which must not be counted with the hit.
  PeerDrains(50);
  // From the right at damage 1: the block breaks, the reaction is RightHit and one hit point goes,
  // 20 to 19.
  engine::Object* attack = Attack(-90, 1);
  auto* volume = attack->AddComponent<engine::BoxVolume>();
  attack->tag = "Attack";
  // Two of the fighter's volumes meet the attack: one hit.
  victim.OnContactEnter(*volume);
  victim.OnContactEnter(*volume);
  const std::vector<Bytes> sent = PeerDrains();
  const std::vector<int32_t> expected = {static_cast<int32_t>(E::SpecialCharge),
                                         static_cast<int32_t>(E::ShieldBehavior), static_cast<int32_t>(E::PlayerHp),
                                         static_cast<int32_t>(E::Animation), static_cast<int32_t>(E::CleanPlayerFXs)};
  EXPECT_EQ(Codes(sent), expected);
  ASSERT_EQ(sent.size(), expected.size());
  EXPECT_EQ(DecodeShieldBehavior(sent[1])->behavior, ShieldBehavior::Break);
  EXPECT_EQ(DecodePlayerHp(sent[2])->playerId, 1);
  EXPECT_FLOAT_EQ(DecodePlayerHp(sent[2])->hp, 19.f);
  EXPECT_EQ(DecodeAnimation(sent[3])->animation, NetAnimation::RightHit);
  EXPECT_EQ(damage->hitPoints(), (std::vector<std::pair<int, float>>{{1, 19.f}}));

  // Left and touched again: a second hit. An immune fighter takes none.
  victim.OnContactExit(*volume);
  victim.OnContactExit(*volume);
  // The attack has been left completely, so a new contact would count; the immunity is what stops
  // it.
  victim.inmune = true;
  victim.OnContactEnter(*volume);
  EXPECT_TRUE(PeerDrains(50).empty());
  EXPECT_FLOAT_EQ(victim.hp, 19.f);
}

TEST_F(LanHostAttacks, PushesStopShortOfTheOpponentSideAttacksLandBesideItAndSecondAttacksFollow) {
  AnimatorEventsController* events = fighter(0)->GetComponent<AnimatorEventsController>();
  fighter(0)->transform().SetPosition({0, 0, 0});
  fighter(1)->transform().SetPosition({0, 0, 2.5f});
  Step();  // the fighters face each other
  // The text is speed and duration: 5 units a second for half a second. The fighters stand 2.5
  // apart, which is under the limit of 3.
  events->GoVertical("5,0.5");
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_EQ(fighter(0)->transform().position(), engine::Vector3(0, 0, 0)) << "a forward push within 3 of the opponent";
  events->GoVertical("-5,0.5");
  for (int i = 0; i < 40; ++i) Step();
  // The fighter covers 1.25, half of 5 * 0.5 = 2.5, so a push does not keep its full speed for its
  // whole duration. Moving away is allowed at this distance.
  EXPECT_NEAR(fighter(0)->transform().position().z, -1.25f, 0.1f);
  float speed = 0, duration = 0;
  EXPECT_TRUE(AnimatorEventsController::ParsePush("-6,0.25", speed, duration));
  EXPECT_FLOAT_EQ(speed, -6.f);
  EXPECT_FLOAT_EQ(duration, 0.25f);
  for (const char* text : {"5", "a,b", "5,", ""})
    EXPECT_FALSE(AnimatorEventsController::ParsePush(text, speed, duration)) << text;

  // RightAtk lands on the target's right, turned to the caster's right; any other effect on its left.
  struct Side {
    // A side of 1 is the target's right and -1 its left; the same sign turns the attack along the
    // caster's right or left.
    const char* attack;
    float side;
  };
  for (const Side& c : {Side{"RightAirAtk", 1}, Side{"LeftAirAtk", -1}, Side{"BasicAirAtk", -1}}) {
    SCOPED_TRACE(c.attack);
    events->CreateSideAttack(Template(c.attack));
    // New attacks are appended, so the last entry is the one just made.
    engine::Object* attack = attacks->attackList.back().get();
    const engine::Transform& target = fighter(1)->transform();
    EXPECT_LT(
        engine::Vector3::Distance(attack->transform().position(), target.position() + target.right() * (4.f * c.side)),
        1e-4f);
    EXPECT_LT(engine::Vector3::Distance(attack->transform().forward(), fighter(0)->transform().right() * c.side),
              1e-4f);
    EXPECT_EQ(attack->layer, 11);
  }

  // A guest-fighter attack's second attack is the guest fighter's too, with the next id.
  // (The side attacks' hits on the guest's fighter empty the list meanwhile.)
  attacks->Reset();
  // Counted from here, so the side attacks made above do not matter.
  const int before = attacks->createdCount();
  PeerDrains(50);
  // Placed far from both fighters, so no hit ends it before its second attack is due.
  attacks->CreateAndSendAttack(Template("UpWaterAtk2a"), fighter(1)->layer, 1, {40, 0, 40}, kTurn);
  // Two more than before: the attack itself and the one that follows it.
  ASSERT_TRUE(StepFrames(60, [&] { return attacks->createdCount() == before + 2; }));
  engine::Object* second = attacks->attackList.back().get();
  EXPECT_EQ(second->name, "UpWaterAtk2b(Clone)");
  EXPECT_EQ(second->layer, 10);
  EXPECT_EQ(second->GetComponent<AtkDescription>()->id, 1);
  std::vector<AttackMessage> sent;
  for (const Bytes& p : PeerDrains())
    if (std::optional<AttackMessage> m = DecodeAttack(p)) sent.push_back(*m);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].attack, AtkName::UpWaterAtk2b);
  EXPECT_EQ(sent[1].owner, 1);
}

TEST_F(LanHostAttacks, OpposingAttacksWearAnAttacksHpDown) {
  // The attack has 3 hit points: damage 1 needs three contacts to end it, damage 5 needs one.
  struct Case {
    int damage, contactsToEnd;
  };
  for (const Case& c : {Case{1, 3}, Case{5, 1}}) {
    SCOPED_TRACE(c.damage);
    engine::Ref<engine::Object> attack(attacks->CreateAndSendAttack(Template("LandEarthAtk"), 9, 0, {0, 20, 0}, kTurn));
    ASSERT_EQ(attack->GetComponent<AtkDescription>()->hp, 3);
    Step();
    engine::Object* opposing = Attack(0, c.damage);
    opposing->tag = "Attack";
    auto* volume = opposing->AddComponent<engine::BoxVolume>();
    for (int contact = 1; contact <= c.contactsToEnd; ++contact) {
      // Checked before each contact, so an attack that ended too early fails here; with damage 1
      // it must outlive the first two.
      ASSERT_TRUE(attack);
      attack->GetComponent<DestroyOnCollision_LM>()->OnContactEnter(*volume);
      Step();
    }
    EXPECT_FALSE(attack);
  }
}

TEST_F(LanHostAttacks, ThePrisonCatchesOnContactAndBurstsWhenTheCaughtFighterIsHurt) {
  for (int i = 0; i < 40; ++i) Step();  // the controllers start 0.5 s after the fighters
  // One controller per fighter keeps track of the last prison it made. Creating, closing and
  // breaking are separate steps, each sent to the guest.
  EarthPrisonController* caster = fighter(0)->GetComponent<EarthPrisonController>();
  ASSERT_TRUE(caster && caster->earthPrisonPrefab);
  PeerDrains(50);
  fighter(1)->transform().SetPosition({-4, 0, -6});
  caster->CreateEarthPrisonAttack(nullptr);
  engine::Object* prison = caster->currentEarthPrison.get();
  ASSERT_TRUE(prison);
  EXPECT_EQ(prison->layer, 11);
  EXPECT_EQ(prison->transform().position(), engine::Vector3(-4, 0, -6)) << "placed on the opponent";
  // The opponent steps out before the walls close.
  fighter(1)->transform().SetPosition({30, 0, 30});
  caster->CloseEarthPrison();
  // The volume that catches a fighter is switched on by closing, so a prison that is still open
  // catches nobody.
  EXPECT_TRUE(prison->GetComponent<engine::BoxVolume>()->enabled());
  std::vector<Bytes> sent = PeerDrains();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(DecodeTypedInt(sent[0], E::CreateEarthPrison), 0);
  EXPECT_EQ(DecodeTypedInt(sent[1], E::CloseEarthPrison), 0);

  // Nobody caught: the hurt fighter's break goes out, the prison stays and opens again.
  record(1)->onDamage.Invoke();
  EXPECT_EQ(DecodeTypedInt(PeerDrains().at(1), E::BreakEarthPrison), 1) << "after the effect clean";
  // Held by Ref from here on, because the object may be destroyed while frames run and a raw
  // pointer would not show it.
  engine::Ref<engine::Object> prisonRef(prison);
  for (int i = 0; i < 70; ++i) Step();
  EXPECT_TRUE(prisonRef);
  EXPECT_FALSE(prison->GetComponent<engine::BoxVolume>()->enabled());

  // Caught: the fighter is pulled in, and the next hurt bursts the prison.
  caster->CreateEarthPrisonAttack(nullptr);
  engine::Ref<engine::Object> second = caster->currentEarthPrison;
  EarthPrison_LM* walls = second->GetComponent<EarthPrison_LM>();
  // The contact is reported by hand, since the fighter still stands far away; the frames after it
  // give the walls time to pull it in.
  walls->OnContactEnter(*fighter(1)->GetComponent<engine::BoxVolume>());
  for (int i = 0; i < 35; ++i) Step();
  EXPECT_TRUE(walls->captured);
  record(1)->onDamage.Invoke();
  Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(prisonRef) << "only the last prison";
}

// This phone is the guest. It makes no decisions about attacks: the tests feed it the host's
// messages and look at the copies and values that result.
class LanGuestAttacks : public LanBattleFixture {
 protected:
  void SetUp() override {
    LanBattleFixture::SetUp();
    JoinAsGuestAmon();
    StartBattle();
  }
  // Sends a payload and runs frames until it has been handed out.
  void Deliver(const Bytes& payload) {
    // Waits until the message has really been handed out, so a check that it was ignored cannot
    // pass too early. The listener refers to this local counter and must be removed before
    // returning.
    int handedOut = 0;
    const engine::ListenerId id = link->onMessageReceived.AddListener([&handedOut](const Bytes&) { ++handedOut; });
    PeerSends(payload);
    EXPECT_TRUE(StepUntil([&] { return handedOut > 0; }));
    link->onMessageReceived.RemoveListener(id);
  }
};

TEST_F(LanGuestAttacks, CopiesMirrorTheLayerKeepTheBitsAndGoOnlyByTheirId) {
  struct Case {
    int32_t hostLayer, copyLayer;
  };
  // Layers 10 and 11 swap, as each phone sees the fighters from its own side. Any other layer,
  // such as 3 here, becomes 11.
  const Case cases[] = {{11, 10}, {10, 11}, {3, 11}};
  // (A landing attack stays where it is made.)
  for (int i = 0; i < 3; ++i) Deliver(EncodeAttack({AtkName::LandFireAtk, 7 + i, kAt, kTurn, cases[i].hostLayer, 0}));
  ASSERT_EQ(attacks->attackList.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    engine::Object* copy = attacks->attackList[static_cast<size_t>(i)].get();
    EXPECT_EQ(copy->layer, cases[i].copyLayer);
    // The ids start at 7, so they cannot be mistaken for positions in the list.
    EXPECT_EQ(copy->GetComponent<AtkDescription>()->id, 7 + i);
    EXPECT_TRUE(SameBits(copy->transform().position(), kAt));
    EXPECT_TRUE(SameBits(copy->transform().rotation(), kTurn));
  }
  // An attack name out of range and a broken rotation are refused.
  Bytes unknown = EncodeAttack({AtkName::BasicFireAtk, 1, kAt, kTurn, 11, 0});
  // Byte 4 comes right after the four-byte code and begins the attack name; 56 is past the last
  // known name.
  unknown[4] = 56;
  Deliver(unknown);
  // A quaternion of four zeros describes no rotation.
  Deliver(EncodeAttack({AtkName::BasicFireAtk, 2, kAt, {0, 0, 0, 0}, 11, 0}));
  EXPECT_EQ(attacks->copiedCount(), 3);
  // The guest makes no attacks of its own.
  EXPECT_EQ(attacks->CreateAndSendAttack(engine::Assets::LoadTemplate("VantorPrefabs/BasicFireAtk"), 9, 1, kAt, kTurn),
            nullptr);
  EXPECT_EQ(attacks->currentAttackID, 0);

  // Taken before the removal, which shifts the later entries of the list.
  engine::Ref<engine::Object> first = attacks->attackList[0], second = attacks->attackList[1];
  // No copy has id 99, so this removes nothing. Id 8 belongs to the second copy, and that one
  // alone goes.
  Deliver(EncodeTypedInt(E::DestroyAtk, 99));
  Deliver(EncodeTypedInt(E::DestroyAtk, 8));
  Step();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(attacks->attackList.size(), 2u);
  EXPECT_EQ(destroyer->removedCount(), 1);
}

TEST_F(LanGuestAttacks, HitPointsEffectsAndPrisonStepsFollowTheHost) {
  Deliver(EncodePlayerHp({1, 17.5f}));
  // There is no fighter 2, and the next message carries a value that is not a number. Both must
  // leave the records alone, so fighter 0 keeps its 20 and the bar list holds one entry.
  Deliver(EncodePlayerHp({2, 3.f}));
  Deliver(EncodePlayerHp({0, std::numeric_limits<float>::quiet_NaN()}));
  EXPECT_FLOAT_EQ(record(1)->hp, 17.5f);
  EXPECT_FLOAT_EQ(record(0)->hp, 20.f);
  EXPECT_EQ(damage->hitPoints(), (std::vector<std::pair<int, float>>{{1, 17.5f}}));

  Deliver(EncodeCreateFx({FxName::FireExplosion, kAt, kTurn}));
  engine::Object* effect = runtime.Find("FireExplosion(Clone)");
  ASSERT_TRUE(effect);
  EXPECT_TRUE(SameBits(effect->transform().position(), kAt));

  // The prison controllers start some time after the fighters, and a message sent before that
  // would find none.
  for (int i = 0; i < 40; ++i) Step();
  Deliver(EncodeTypedInt(E::CreateEarthPrison, 0));
  // No fighter has number 5, so this message makes no prison.
  Deliver(EncodeTypedInt(E::CreateEarthPrison, 5));
  EXPECT_TRUE(fighter(0)->GetComponent<EarthPrisonController>()->currentEarthPrison);
  EXPECT_FALSE(fighter(1)->GetComponent<EarthPrisonController>()->currentEarthPrison);
}

}  // namespace
}  // namespace vantor::testing
