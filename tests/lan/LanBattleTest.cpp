// A LAN battle on one phone, the raw test peer playing the other: the fighters both phones create
// alike, the host turning input records into actions and walking, the guest's inputs applied only
// once they arrive, the guest's position replay, blocking and the element shield, the special
// charge and the awakening, the countdown's start time, the points end and a time-out after it,
// play again, and a battle whose link is lost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Time.h"
#include "lan/LanBattleFixture.h"

namespace vantor::testing {
namespace {

// This phone is the host and owns fighter 0, while the raw peer stands in for the guest. The
// reader is unblocked by hand, so a test can feed input records without first running the
// countdown, and the last step lets the reader take that up.
class LanHostBattle : public LanBattleFixture {
 protected:
  void SetUp() override {
    LanBattleFixture::SetUp();
    ConnectAsHost();
    StartBattle();
    reader->blockInputs = false;
    Step();
  }
  // The host's own fighter back at rest where it started.
  void Rest() {
    // Clears all that one case can leave behind for the next: the input record, the stun and block
    // flags, the attack variant, the charge, the animation state and the position. The variant
    // goes back to 1, so a case expecting 2 proves that its input toggled it.
    reader->inputSet = {};
    PlayerController_LM* own = record(0);
    own->stuned = own->isBlocking = false;
    own->moveSetIndex = 1;
    own->playerSpecialCharge = 0;
    fighter(0)->GetComponent<engine::StateMachine>()->Play("Movement");
    fighter(0)->transform().SetPosition({5, 0, 5});
  }
};

TEST_F(LanHostBattle, BothFightersAreCreatedNumberedAndDressedAlikeOnBothPhones) {
  // Height is dropped before comparing, so the check covers only where on the ground each fighter
  // was put.
  auto ground = [&](int id) {
    engine::Vector3 at = fighter(id)->transform().position();
    return engine::Vector3(at.x, 0, at.z);
  };
  EXPECT_EQ(ground(0), engine::Vector3(5, 0, 5));
  EXPECT_EQ(ground(1), engine::Vector3(-5, 0, -5));
  EXPECT_EQ(registry->MainCharacter.get(), fighter(0));
  // Layer 9 marks a phone's own fighter and layer 8 the opponent, so the numbers swap on the
  // guest, while the ids 0 and 1 mean the same fighter on both phones.
  EXPECT_EQ(fighter(0)->layer, 9);
  EXPECT_EQ(fighter(1)->layer, 8);
  EXPECT_EQ(record(0)->playerElement, PlayerElement::Air);
  // Amon (CharacterEnum 6, CharacterName 7) is a Fire fighter in his movement state.
  EXPECT_EQ(record(1)->playerElement, PlayerElement::Fire);
  EXPECT_EQ(fighter(1)->GetComponent<engine::StateMachine>()->GetInteger("Character"), 6);
  EXPECT_EQ(StateOf(1), "FireMovement");
  EXPECT_EQ(StateOf(0), "Movement");
  ASSERT_NE(fighter(1)->GetComponent<ShieldManager>()->shieldObject(), nullptr);
  EXPECT_EQ(fighter(1)->GetComponent<ShieldManager>()->shieldObject()->name, "FireShield(Clone)");
}

TEST_F(LanHostBattle, EachInputRecordStartsOneActionOrNone) {
  // The expectations assume the state Rest leaves: variant 1 and the fighter at (5, 0, 5). The
  // record's members are x, y, a, b and the special button, in that order.
  struct Case {
    const char* what;
    InputSet inputs;
    float charge;
    const char* state;
    bool blocking;
    int variantAfter;
  };
  const Case cases[] = {
      {"b with a direction jumps; a still toggles the variant", {-1, 0, true, true, false}, 0, "AirJumpL", false, 2},
      {"a and b without a direction block", {0, 0, true, true, false}, 0, "AirBlock", true, 2},
      {"an uncharged special neither acts nor walks", {1, 0, false, false, true}, 0, "Movement", false, 1},
      {"|x| equal to |y| is horizontal", {0.5f, 0.5f, true, false, false}, 0, "AirRightAttack1", false, 2},
      {"b backwards flips", {0, -1, false, true, false}, 0, "BackFlip", false, 1},
      {"a charge of exactly 0.9 starts the awakening", {0, 0, false, false, true}, 0.9f, "Awakening", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rest();
    Step();  // the reader hands its record out again
    // Rest zeroes the charge, so the case's value has to be set after it and before the step that
    // reads the inputs. At 0 the special button does nothing, while at exactly 0.9 it starts the
    // awakening, which makes the threshold inclusive.
    record(0)->playerSpecialCharge = c.charge;
    reader->inputSet = c.inputs;
    Step();
    EXPECT_EQ(StateOf(0), c.state);
    EXPECT_EQ(record(0)->isBlocking, c.blocking);
    EXPECT_EQ(record(0)->moveSetIndex, c.variantAfter);
    // An action must stun its fighter. The uncharged special starts none and stays in Movement, so
    // the stun is not checked for it.
    if (std::string(c.state) != "Movement") {
      EXPECT_TRUE(record(0)->stuned);
    }
    EXPECT_EQ(fighter(0)->transform().position(), engine::Vector3(5, 0, 5)) << "an action does not walk";
  }
}

TEST_F(LanHostBattle, ActionsReachTheGuestAsAnimationsOfTheFightersLayer) {
  // The button is down for a single stepped frame. PeerDrains runs no frames, so nothing further
  // can start after the release and exactly one animation must have been sent.
  reader->inputSet.a = true;
  Step();
  reader->inputSet.a = false;
  std::optional<AnimationMessage> sent;
  for (const Bytes& p : PeerDrains())
    if (!sent) sent = DecodeAnimation(p);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->animation, NetAnimation::AirBasicAttack1);
  EXPECT_EQ(sent->layer, 9);
  EXPECT_FLOAT_EQ(sent->transition, 0.1f);
  EXPECT_EQ(animations->sentCount(), 1);
}

// The opponent stands 2 units ahead, inside the limit of 3, so the forward part of the stick (0.2,
// 1) is discarded. What is left is scaled back to full speed rather than kept at 0.2: with frames
// of 1/60 s the fighter moves 7 / 60, about 0.117 units, straight to its right.
TEST_F(LanHostBattle, WalksAtFullSpeedButNeverTowardAnOpponentWithin3Units) {
  // The guest's fighter two units in front of the host's.
  fighter(1)->transform().SetPosition(fighter(0)->transform().position() + fighter(0)->transform().forward() * 2.f);
  const engine::Vector3 start = fighter(0)->transform().position();
  const engine::Vector3 right = fighter(0)->transform().right();
  reader->inputSet.x = 0.2f;
  reader->inputSet.y = 1.f;
  Step();
  const engine::Vector3 moved = fighter(0)->transform().position() - start;
  EXPECT_NEAR(moved.magnitude(), 7.f * engine::Time::deltaTime(), 1e-4f);
  EXPECT_NEAR(engine::Vector3::Dot(moved.normalized(), right), 1.f, 1e-4f) << "sideways only";
}

TEST_F(LanHostBattle, TheGuestsFighterWaitsForItsFirstDatagramThenKeepsItsLastRecord) {
  // With no datagram received there is no record to apply, so the guest's fighter must not drift
  // during these frames.
  const engine::Vector3 start = fighter(1)->transform().position();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(fighter(1)->transform().position(), start);
  // A record with a non-finite axis is refused whole.
  Bytes bad = EncodeGuestInputs({1, 0, false, false, false});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Overwrites one axis with NaN after encoding, so the rest of the datagram stays well formed and
  // only the value can be the reason for refusing it. The stored record must stay null, as a NaN
  // taken into the position would stick there.
  std::memcpy(bad.data() + 4, &nan, 4);
  PeerSendsDatagram(bad);
  EXPECT_EQ(moveHost->guestInputs, nullptr);
  PeerSendsDatagram(EncodeGuestInputs({1, 0, false, false, false}));
  ASSERT_NE(moveHost->guestInputs, nullptr);
  EXPECT_EQ(moveHost->guestInputs->x, 1.f);
  // Taken after the datagram was already applied at least once. No new one arrives during the next
  // two steps, so further movement can only come from the stored record being used again.
  const engine::Vector3 first = fighter(1)->transform().position();
  Step();
  Step();
  EXPECT_GT(engine::Vector3::Distance(fighter(1)->transform().position(), first), 0.f) << "the last record is applied every frame";
}

TEST_F(LanHostBattle, PushingTheStickWhileBlockingEndsTheBlockAndTellsTheGuest) {
  // Button b without a direction blocks. Adding a direction with b still held must end the block,
  // although b with a direction would start a jump or flip from rest.
  reader->inputSet.b = true;
  Step();
  ASSERT_TRUE(record(0)->isBlocking);
  ShieldManager* shield = fighter(0)->GetComponent<ShieldManager>();
  EXPECT_TRUE(shield->isOn);
  reader->inputSet.x = 1.f;  // b still held
  Step();
  EXPECT_FALSE(record(0)->isBlocking);
  // Draining also empties the link, so the second drain further down sees only what was sent after
  // the block ended.
  std::vector<Bytes> sent = PeerDrains();
  std::optional<ShieldBehaviorMessage> raised;
  std::optional<int32_t> unblocked;
  // The first message of each kind is kept, whatever other payloads, such as animations, lie
  // between them.
  for (const Bytes& p : sent) {
    if (!raised) raised = DecodeShieldBehavior(p);
    if (!unblocked) unblocked = DecodePlayerId(p, NetFastEvent::Unblock);
  }
  ASSERT_TRUE(raised && unblocked);
  EXPECT_EQ(raised->behavior, ShieldBehavior::Start);
  EXPECT_EQ(raised->playerId, 0);
  EXPECT_EQ(*unblocked, 0);
  // Back in a movement state the shield goes down by itself; nothing says Finish.
  reader->inputSet = {};
  ASSERT_TRUE(StepFrames(30, [&] { return StateOf(0) == "Movement" && !shield->isOn; })) << StateOf(0);
  for (const Bytes& p : PeerDrains()) {
    std::optional<ShieldBehaviorMessage> m = DecodeShieldBehavior(p);
    EXPECT_FALSE(m && m->behavior == ShieldBehavior::Finish);
  }
}

TEST_F(LanHostBattle, ChargeStopsAtReadyIsSentOnEveryChangeAndTheAwakeningSendsItsReset) {
  // The charge is not capped at 0.9: 0.88 is still below it, so 0.07 is added in full and gives
  // 0.95. The second call finds 0.95 and changes nothing.
  record(1)->playerSpecialCharge = 0.88f;
  special->ChargeSpecial(0.07f, 1);
  EXPECT_FLOAT_EQ(record(1)->playerSpecialCharge, 0.95f);
  special->ChargeSpecial(0.07f, 1);
  EXPECT_FLOAT_EQ(record(1)->playerSpecialCharge, 0.95f) << "no charging from 0.9 on";
  record(0)->awake = true;
  special->ChargeSpecial(0.5f, 0);
  EXPECT_FLOAT_EQ(record(0)->playerSpecialCharge, 0.f) << "no charging while awake";
  record(0)->awake = false;
  std::vector<std::optional<SpecialChargeMessage>> charges;
  for (const Bytes& p : PeerDrains())
    if (auto m = DecodeSpecialCharge(p)) charges.push_back(m);
  // Of the three calls only the first changed a charge, so one message is expected. Calls that are
  // refused send nothing.
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_FLOAT_EQ(charges[0]->charge1, 0.95f);

  special->InitAwakening(*record(1), 30.f);
  EXPECT_TRUE(record(1)->awake);
  EXPECT_EQ(record(1)->specialIndex, 2);
  std::vector<Bytes> sent = PeerDrains();
  // The messages are checked by position, which works because the earlier drain left the link
  // empty. Further payloads may follow these two.
  ASSERT_GE(sent.size(), 2u);
  std::optional<SpecialChargeMessage> reset = DecodeSpecialCharge(sent[0]);
  ASSERT_TRUE(reset) << "the guest hears the reset before the drain";
  EXPECT_FLOAT_EQ(reset->charge1, 0.f);
  std::optional<DrainSpecialMessage> drain = DecodeDrainSpecial(sent[1]);
  ASSERT_TRUE(drain);
  EXPECT_EQ(drain->playerId, 1);
  EXPECT_FLOAT_EQ(drain->duration, 30.f);
  EXPECT_EQ(drain->specialIndex, 2);
}

TEST_F(LanHostBattle, ThreePointsEndTheBattleAndALaterTimeOutIsIgnored) {
  // The score is set directly and UpdateScore then has to notice the third point, send the score
  // and finish the battle. The time-out that follows must leave no trace, neither in the local
  // flag nor on the link.
  record(0)->score = 3;
  score->UpdateScore();
  EXPECT_TRUE(score->battleFinish);
  score->PlayAndSendTimeOut();
  EXPECT_FALSE(score->timedOut());
  std::vector<Bytes> sent = PeerDrains();
  EXPECT_TRUE(HasCode(sent, NetFastEvent::Score));
  EXPECT_FALSE(HasCode(sent, NetFastEvent::TimeOut));
  // A fall after the end counts on the host but sends nothing and puts nobody back.
  record(1)->Reset();
  EXPECT_FALSE(HasCode(PeerDrains(), NetFastEvent::Animation));
}

TEST_F(LanHostBattle, PressingPlayAgainTwiceGoesBackOnceAndSendsOnce) {
  // Both buttons lead to the same action, so the guard has to cover them together: three clicks
  // across the two give one return and one message.
  registry->PlayAgain_LM->onClick.Invoke();
  registry->PlayAgain_LM_ExitMenu->onClick.Invoke();
  registry->PlayAgain_LM->onClick.Invoke();
  EXPECT_EQ(menu->playAgainCount(), 1);
  EXPECT_FALSE(tasks->battleRunning());
  int sent = 0;
  for (const Bytes& p : PeerDrains())
    if (TCPConnection::ParseMessage(p, NetFastEvent::PlayAgain, {})) ++sent;
  EXPECT_EQ(sent, 1);
}

TEST_F(LanHostBattle, AResetBeforeTheCountdownsStartSendsNoStartTime) {
  tasks->ResetAll();
  // These frames give a start time still pending after the reset the chance to go out, without
  // which its absence would prove nothing.
  for (int i = 0; i < 240; ++i) Step();  // 4 s of game time
  EXPECT_FALSE(HasCode(PeerDrains(100), NetFastEvent::StartCounter));
  EXPECT_EQ(counter->countersPlayed(), 0);
}

TEST_F(LanHostBattle, AGuestThatClosesTheLinkEndsTheBattle) {
  // A guest input has to be stored first, or the later check that it is null would hold even if
  // nothing had been cleared.
  PeerSendsDatagram(EncodeGuestInputs({1, 0, false, false, false}));
  ASSERT_NE(moveHost->guestInputs, nullptr);
  peer.Close();
  ASSERT_TRUE(StepUntil([&] { return !tasks->battleRunning(); }));
  EXPECT_EQ(moveHost->guestInputs, nullptr) << "the vanished guest's last input is dropped";
  EXPECT_EQ(bar->text, "Connection lost");
}

TEST_F(LanHostBattle, SilenceAfterGoEndsTheBattle) {
  // Real time in this runtime is the time of the frames stepped.
  registry->counter->onCounterFinish.Invoke();
  // One idle record per second for six seconds. An empty record still counts as a sign of life,
  // because it is the arrival that matters and not the input in it.
  for (int second = 0; second < 6; ++second) {
    PeerSendsDatagram(EncodeGuestInputs({}));
    for (int i = 0; i < 60; ++i) Step();
  }
  EXPECT_TRUE(tasks->battleRunning()) << "the guest's inputs kept it alive";
  // Allows up to 310 more frames, on top of the 60 already stepped since the last datagram, and
  // stops as soon as the battle ends.
  for (int i = 0; i < 60 * 5 + 10 && tasks->battleRunning(); ++i) Step();
  EXPECT_FALSE(tasks->battleRunning());
  EXPECT_EQ(bar->text, "Connection lost");
}

// This phone is the guest and owns fighter 1, while the raw peer sends what a host would. SetUp
// only connects: each test calls StartBattle itself, so that one of them can send a message before
// the battle listens.
class LanGuestBattle : public LanBattleFixture {
 protected:
  void SetUp() override {
    LanBattleFixture::SetUp();
    JoinAsGuestAmon();
  }
};

TEST_F(LanGuestBattle, OwnFighterIsTheSecondAndFollowsOnlyTheHost) {
  StartBattle();
  EXPECT_EQ(registry->MainCharacter.get(), fighter(1));
  EXPECT_EQ(fighter(1)->layer, 9);
  EXPECT_EQ(record(1)->playerElement, PlayerElement::Fire);
  // Animations and charge are decided by the host, so local calls must have no effect here:
  // fighter 1 is not stunned and its charge stays at 0 instead of rising to 0.5.
  animations->PlayAndSendAnimation(NetAnimation::Fall, fighter(1), 0.1f);
  EXPECT_FALSE(record(1)->stuned) << "the guest never plays or sends by itself";
  special->ChargeSpecial(0.5f, 1);
  EXPECT_FLOAT_EQ(record(1)->playerSpecialCharge, 0.f);
  // An animation of the host's "Enemy" fighter is the guest's own.
  PeerSends(EncodeAnimation({NetAnimation::FireBlock, 8, 0.05f}));
  ASSERT_TRUE(StepUntil([&] { return StateOf(1) == "FireBlock"; }));
  EXPECT_EQ(StateOf(0), "Movement");
}

TEST_F(LanGuestBattle, AShieldMessageActsOnlyOnItsOwnFighter) {
  StartBattle();
  // The message names fighter 0, the host's, so only that shield may go up even though the
  // receiving phone owns fighter 1.
  PeerSends(EncodeShieldBehavior({ShieldBehavior::Start, 0}));
  ASSERT_TRUE(StepUntil([&] { return fighter(0)->GetComponent<ShieldManager>()->isOn; }));
  EXPECT_FALSE(fighter(1)->GetComponent<ShieldManager>()->isOn);
}

TEST_F(LanGuestBattle, ScoresShowOwnPointsFirstAndThreeEndTheBattle) {
  StartBattle();
  // The message carries the points in id order, the host's 1 and then the guest's 2. The guest
  // shows its own first, so the texts read "2" and "1". The guest finishes the battle from the
  // received score alone.
  PeerSends(EncodeScore({1, 2}));
  ASSERT_TRUE(StepUntil([&] { return record(1)->score == 2; }));
  EXPECT_EQ(registry->mainCharScore->text, "2");
  EXPECT_EQ(registry->opponentScore->text, "1");
  PeerSends(EncodeScore({3, 2}));
  ASSERT_TRUE(StepUntil([&] { return score->battleFinish; }));
}

TEST_F(LanGuestBattle, AStartTimeCountsOnlyWithinTheBattleAndNearTheHostsClock) {
  // Before the battle's Init nobody listens. The message is handed out before the battle starts
  // (on a loaded machine ten frames need not be enough for it to arrive).
  int handedOut = 0;
  // Counts deliveries independently of the battle's own listeners, which proves that the early
  // message was handed out and not merely still on its way when StartBattle runs.
  link->onMessageReceived.AddListener([&](const Bytes&) { ++handedOut; });
  PeerSends(EncodeStartCounter(sync->GetHostTime()));
  ASSERT_TRUE(StepUntil([&] { return handedOut == 1; }));
  for (int i = 0; i < 10; ++i) Step();
  StartBattle();
  EXPECT_EQ(counter->countersPlayed(), 0);
  PeerSends(EncodeStartCounter(sync->GetHostTime() + 1000.f));
  // A refusal gives no event to wait for, so a fixed number of frames is stepped before checking
  // that the count has not moved.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(counter->countersPlayed(), 0) << "a start time far from the host's clock is refused";
  PeerSends(EncodeStartCounter(sync->GetHostTime()));
  ASSERT_TRUE(StepUntil([&] { return counter->countersPlayed() == 1; }));
  // The reset ends the listening again, so even a start time matching the host's clock must leave
  // the count at 1.
  tasks->ResetAll();
  PeerSends(EncodeStartCounter(sync->GetHostTime()));
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(counter->countersPlayed(), 1);
}

TEST_F(LanGuestBattle, PlayAgainFromTheHostGoesBackWithoutAnswering) {
  StartBattle();
  PeerSends(link->CreateMessage(NetFastEvent::PlayAgain, {}));
  ASSERT_TRUE(StepUntil([&] { return menu->playAgainCount() == 1; }));
  EXPECT_FALSE(tasks->battleRunning());
  // An answer from the guest would be a second play again for the host, so the link must carry
  // none back.
  for (const Bytes& p : PeerDrains()) EXPECT_FALSE(TCPConnection::ParseMessage(p, NetFastEvent::PlayAgain, {}));
}

// MovePlayer is static and takes its time step as an argument, so a bare runtime with one object
// is enough and no frames are stepped.
TEST(LanGuestReplay, AFighterSnapsGlidesOrStaysByItsDistanceToTheTarget) {
  engine::Runtime runtime;
  engine::Object* fighter = runtime.CreateObject("Fighter");
  struct Case {
    const char* what;
    engine::Vector3 target;
    engine::Vector3 expected;
  };
  const float dt = 0.05f;  // 4 x dt = 0.2 of the way
  const Case cases[] = {
      {"a respawn more than 10 away is shown at once", {0, 11, 0}, {0, 11, 0}},
      {"a gap above 0.5 closes by 4 x dt of the way", {2, 0, 0}, {0.4f, 0, 0}},
      {"within 0.5 the fighter stays", {0.5f, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting each case from the origin makes the length of the target its distance: 11 snaps, 2
    // moves by 2 x 0.2 = 0.4, and exactly 0.5 does not move, as the gap has to exceed that limit.
    fighter->transform().SetPosition({0, 0, 0});
    MovePlayersInGuest_LM::MovePlayer(*fighter, c.target, dt);
    EXPECT_NEAR(engine::Vector3::Distance(fighter->transform().position(), c.expected), 0.f, 1e-5f);
  }
}

}  // namespace
}  // namespace vantor::testing
