// The crystal and trophy wallet: every change is written to the record file at once, reaches the
// cloud only for a signed-in account, and shows on the scene's counter when there is one.
#include "frontend/CrystalsNotification.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/BootFixture.h"
#include "core/PlayerRecordFile.h"
#include "frontend/CrystalManager.h"
#include "frontend/PlayerCloudRecord.h"
#include "frontend/TrophiesManager.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// Changes balances through the wallet and compares the copies that must agree: the player record
// in memory, the record file, the cloud value and the counter's text. The fixture boots the game
// and takes the registered wallet. A crystal counter exists once a test adds one, which lets the
// tests cover both cases. Cloud writes arrive later than the call, so they are awaited by stepping
// frames, while memory, file and counter are checked straight after it.
class BootWallet : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    Boot();
    runtime.Step(kFrame);  // the wallet registers on its first frame
    wallet = CrystalsNotification::i.get();
    ASSERT_NE(wallet, nullptr);
    state = SystemManager::i.get();
  }
  // A counter object in the running scene, registered after its first frame.
  template <class Counter>
  engine::ui::Text* AddCounter(const char* name) {
    engine::Object* o = runtime.CreateObject(name);
    auto* text = o->AddComponent<engine::ui::Text>();
    // Linked before the frame is stepped, because the counter fills this text with the current
    // balance as it starts, without any wallet call.
    o->AddComponent<Counter>()->number = text;
    runtime.Step(kFrame);
    return text;
  }
  QVPlayer OnFile() {
    PlayerRecordLoadResult loaded = LoadPlayerData(recordFile());
    EXPECT_EQ(loaded.status, PlayerRecordLoadResult::Loaded);
    return loaded.player;
  }
  // Steps frames until the signed-in account's cloud `key` holds `value`.
  bool CloudReaches(const std::string& key, float value) {
    // Compares JSON text, with the expected float passed through FloatJson, so that both sides are
    // written in the same form.
    return cloud.Until([&] { return cloud.Get("users/" + cloud.uid() + "/" + key) == FloatJson(value).dump(); },
                       [&] { runtime.Step(kFrame); });
  }
  CloudFixture cloud;
  CrystalsNotification* wallet = nullptr;
  SystemManager* state = nullptr;
};

TEST_F(BootWallet, EveryChangeIsSavedAtOnceAndShownOnTheCounter) {
  enum Operation { WinCrystals, SpendCrystals, WinTrophies, SpendTrophies };
  struct Case {
    const char* name;
    Operation operation;
    float amount;
    float crystals;  // expected after the change
    float trophies;
    const char* cloudKey;
  };
  // The rows form a chain: 100 + 12.5 = 112.5, then 72.5, then -27.5, as spending may take the
  // balance below zero; trophies go 3, 5, 4. Reordering rows changes the expected numbers.
  const std::vector<Case> cases = {
      {"win 12.5 crystals", WinCrystals, 12.5f, 112.5f, 3.f, "crystals"},
      {"spend 40 crystals", SpendCrystals, 40.f, 72.5f, 3.f, "crystals"},
      {"spend beyond the balance", SpendCrystals, 100.f, -27.5f, 3.f, "crystals"},
      {"win 2 trophies", WinTrophies, 2.f, -27.5f, 5.f, "trophies"},
      {"spend 1 trophy", SpendTrophies, 1.f, -27.5f, 4.f, "trophies"},
  };
  state->qvPlayer.crystals = 100.f;
  state->qvPlayer.trophies = 3.f;
  engine::ui::Text* crystals = AddCounter<CrystalManager>("Crystals");
  engine::ui::Text* trophies = AddCounter<TrophiesManager>("Trophies");
  EXPECT_EQ(crystals->text, "100");
  EXPECT_EQ(trophies->text, "3");
  // Signed in first, so the signed-out pass can show that the cloud keeps the last values.
  for (bool signedIn : {true, false}) {
    if (signedIn) {
      ASSERT_TRUE(cloud.SignInPlayer([&] { runtime.Step(kFrame); }));
    } else {
      cloud.client().SignOut();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (signedIn ? " signed in" : " signed out"));
      // The chain's first row restores the starting balances; the signed-out pass would otherwise
      // begin with -27.5 crystals and 4 trophies.
      if (c.operation == WinCrystals) {
        state->qvPlayer.crystals = 100.f;
        state->qvPlayer.trophies = 3.f;
      }
      // Read before the change, as the value that a signed-out operation must leave in place.
      const std::string cloudBefore = cloud.Get("users/" + cloud.uid() + "/" + c.cloudKey);
      switch (c.operation) {
        case WinCrystals: wallet->WinCrystals(c.amount); break;
        case SpendCrystals: wallet->SpendCrystals(c.amount); break;
        case WinTrophies: wallet->WinTrophies(c.amount); break;
        case SpendTrophies: wallet->SpendTrophies(c.amount); break;
      }
      EXPECT_FLOAT_EQ(state->qvPlayer.crystals, c.crystals);
      EXPECT_FLOAT_EQ(state->qvPlayer.trophies, c.trophies);
      // No frame is stepped between the change and this read, so the save has to happen inside the
      // wallet call.
      const QVPlayer written = OnFile();
      EXPECT_FLOAT_EQ(written.crystals, c.crystals);
      EXPECT_FLOAT_EQ(written.trophies, c.trophies);
      // The counter of the number that changed shows its new value.
      if (std::string(c.cloudKey) == "crystals") {
        EXPECT_EQ(crystals->text, CounterText(c.crystals));
      } else {
        EXPECT_EQ(trophies->text, CounterText(c.trophies));
      }
      const float value = std::string(c.cloudKey) == "crystals" ? c.crystals : c.trophies;
      if (signedIn) {
        EXPECT_TRUE(CloudReaches(c.cloudKey, value));
      } else {
        // There is no arrival to wait for, so some time is stepped to give an unwanted write the
        // chance to show up.
        StepFor(0.2);
        EXPECT_EQ(cloud.Get("users/" + cloud.uid() + "/" + c.cloudKey), cloudBefore);
      }
    }
  }
  EXPECT_EQ(CounterText(112.5f), "112.5");
  EXPECT_EQ(CounterText(-27.5f), "-27.5");
}

TEST_F(BootWallet, WithoutACounterTheRecordAndFileStillChange) {
  state->qvPlayer.crystals = 50.f;
  // 50 - 20 - 5 = 25: the second call has to start from the first one's result.
  wallet->SpendCrystals(20.f);
  wallet->SpendCrystals(5.f);
  EXPECT_FLOAT_EQ(state->qvPlayer.crystals, 25.f);
  EXPECT_FLOAT_EQ(OnFile().crystals, 25.f);
  EXPECT_FALSE(CrystalManager::i);
}

TEST_F(BootWallet, AmountsThatAreNotNumbersAreRefused) {
  state->qvPlayer.crystals = 50.f;
  // Either value would spoil the balance for good, since adding to NaN or infinity does not lead
  // back to a finite number.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    wallet->WinCrystals(bad);
    wallet->SpendTrophies(bad);
  }
  EXPECT_FLOAT_EQ(state->qvPlayer.crystals, 50.f);
  // A refused amount does not even trigger a save, so the file is not created.
  EXPECT_FALSE(std::filesystem::exists(recordFile()));
  // Two bad values, each given to two operations, make four warnings.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not a finite number"), 4u);
}

TEST_F(BootWallet, ASecondWalletOrCounterRemovesItselfOnItsFirstFrame) {
  engine::ui::Text* first = AddCounter<CrystalManager>("Crystals");
  CrystalManager* registered = CrystalManager::i.get();
  // Leaves the two duplicates created below, one counter and one wallet, as the messages counted.
  log.Clear();
  engine::ui::Text* second = AddCounter<CrystalManager>("MoreCrystals");
  engine::Object* otherWallet = runtime.CreateObject("Wallet2");
  otherWallet->AddComponent<CrystalsNotification>();
  runtime.StepFrames(2);
  EXPECT_EQ(CrystalManager::i.get(), registered);
  EXPECT_EQ(CrystalsNotification::i.get(), wallet);
  // Just the component is gone; its object is still there to be asked.
  EXPECT_EQ(otherWallet->GetComponent<CrystalsNotification>(), nullptr);
  EXPECT_EQ(log.Count("Instance already exists, destroying object!"), 2u);
  wallet->WinCrystals(1.f);
  EXPECT_EQ(first->text, "1");
  // The duplicate counter removed itself without writing to its text, and later changes reach the
  // registered one.
  EXPECT_EQ(second->text, "");
}

}  // namespace
}  // namespace vantor::testing
