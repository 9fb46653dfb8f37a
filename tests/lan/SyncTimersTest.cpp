// Clock synchronisation against a raw peer playing the other phone: the guest's run of exchanges
// and its estimate (the round-trip form, which a one-sided delay moves by half its size only), the
// host's answers and stored average, the legs each side ignores, and the guest giving up when the
// host stays silent.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "lan/LanLinkFixture.h"
#include "lan/SyncTimers.h"

namespace vantor::testing {
namespace {

class SyncTimersTest : public LanLinkFixture {
 protected:
  void SetUp() override {
    LanLinkFixture::SetUp();
    sync = lan->AddComponent<SyncTimers>();
    sync->tcpConnection = link;
    sync->localData = data;
    sync->onTimeOffsetCalculated.AddListener([this](float offset) { results.push_back(offset); });
    Step();
  }
  // The raw host's clock runs `ahead` seconds in front of the guest's.
  float HostClock(float ahead) const { return engine::Time::realtimeSinceStartup() + ahead; }

  SyncTimers* sync = nullptr;
  std::vector<float> results;
};

TEST_F(SyncTimersTest, GuestAveragesTwentyExchangesAndReportsTheOffset) {
  ConnectAsGuest();
  sync->offsetSampleCount = 20;
  sync->GetAvgTimerOffset();
  EXPECT_TRUE(log.Contains("[SYNC] Starting timer offset calculation... False"));
  constexpr float kAhead = 100.f;
  for (int exchange = 0; exchange < 20; ++exchange) {
    auto t1 = PeerReceives();
    ASSERT_TRUE(t1 && DecodeTime(*t1, NetFastEvent::T1)) << exchange;
    // The guest-to-host legs take three frames longer than the way back.
    for (int i = 0; i < 3; ++i) Step();
    PeerSends(EncodeTime(NetFastEvent::T2, HostClock(kAhead)));
    auto t3 = PeerReceives();
    ASSERT_TRUE(t3 && DecodeTime(*t3, NetFastEvent::T3)) << exchange;
    for (int i = 0; i < 3; ++i) Step();
    PeerSends(EncodeTime(NetFastEvent::T4, HostClock(kAhead)));
  }
  auto report = PeerReceives();
  ASSERT_TRUE(report);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(DecodeTime(*report, NetFastEvent::offsetTimer), results[0]);
  EXPECT_EQ(sync->currentSampleIndex, 20);
  EXPECT_TRUE(log.Contains("[SYNC] Offset sample 1: "));
  EXPECT_TRUE(log.Contains("[SYNC] Offset sample 20: "));
  // A one-sided delay of 3 frames (0.05 s) moves the estimate by about half of it, not all of it.
  EXPECT_NEAR(results[0], kAhead, 0.035f);
  EXPECT_NEAR(sync->GetHostTime(), HostClock(kAhead), 0.035f);
}

TEST_F(SyncTimersTest, HostAnswersLegsOneAndThreeAndStoresTheReportedAverage) {
  ConnectAsHost();
  PeerSends(EncodeTime(NetFastEvent::T1, 1.f));
  auto t2 = PeerReceives();
  ASSERT_TRUE(t2);
  EXPECT_NEAR(*DecodeTime(*t2, NetFastEvent::T2), engine::Time::realtimeSinceStartup(), 0.1f);
  EXPECT_EQ(sync->t1_guest, 1.f);
  PeerSends(EncodeTime(NetFastEvent::T3, 2.f));
  auto t4 = PeerReceives();
  ASSERT_TRUE(t4 && DecodeTime(*t4, NetFastEvent::T4));

  PeerSends(EncodeTime(NetFastEvent::offsetTimer, 0.25f));
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<float>{0.25f});
  EXPECT_EQ(sync->timerOffsetAvg, 0.25f);
  EXPECT_EQ(sync->GetHostTime(), engine::Time::realtimeSinceStartup()) << "the host's own clock";

  // Legs meant for the guest are ignored here.
  PeerSends(EncodeTime(NetFastEvent::T2, 5.f));
  PeerSends(EncodeTime(NetFastEvent::T4, 5.f));
  EXPECT_FALSE(PeerReceives(200));
  EXPECT_EQ(sync->currentSampleIndex, 0);
}

TEST_F(SyncTimersTest, GuestIgnoresHostLegsAndStrayAnswers) {
  ConnectAsGuest();
  PeerSends(EncodeTime(NetFastEvent::T1, 1.f));
  PeerSends(EncodeTime(NetFastEvent::T3, 1.f));
  PeerSends(EncodeTime(NetFastEvent::offsetTimer, 9.f));
  PeerSends(EncodeTime(NetFastEvent::T4, 1.f));  // no run in flight
  EXPECT_FALSE(PeerReceives(200));
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(sync->offsetSamples.empty());
}

TEST_F(SyncTimersTest, GuestResendsAndThenGivesUpWhenTheHostStaysSilent) {
  ConnectAsGuest();
  sync->GetAvgTimerOffset();
  int legs = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    Step();
    while (peer.ReadExactly(12, 0).size() == 12) ++legs;
  }
  while (peer.ReadExactly(12, 300).size() == 12) ++legs;
  EXPECT_EQ(legs, SyncTimers::kTries);
  EXPECT_TRUE(log.Contains("No answer from the host"));
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(sync->waitingSampleComplete);
}

}  // namespace
}  // namespace vantor::testing
