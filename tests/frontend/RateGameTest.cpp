// The rate-the-game popup in the battle scene: the play-again request shows it from the sixth
// finished battle on, its three answers move the stored counter (0 to ask again after six more
// battles, 100 never again), the store page opens from "Rate Now", and a popup closed and reopened
// at once ends open at full size.
#include "frontend/RateGame.h"

#include <gtest/gtest.h>

#include "core/BattleFixture.h"
#include "core/ExitMenu.h"
#include "core/GameController.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "frontend/SharingManager.h"
#include "online/BattleUIManager.h"

namespace vantor::testing {
namespace {

class RatePopup : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    OpenBattle(GameMode::SinglePlayer);
    runtime.Step(kFrame);
    exitMenu = runtime.Find("ExitMenu")->GetComponent<ExitMenu>();
  }
  int counter() { return engine::Settings::GetInt(RateGame::kSettingKey, 0); }
  // The play-again request; true when it restarted instead of asking. A restart is called off
  // again, so that the battle scene stays for the next request.
  bool PlayAgain() {
    exitMenu->PlayAgain();
    const bool restarted = changing();
    LevelChanger::i->StopAllRoutines();
    LoadingScreen::i->loading = false;
    return restarted;
  }
  engine::Object* popup() {
    BattleUIManager* panel = GameController::i->uiManager.get();
    return panel ? panel->ratePopupGameObj.get() : nullptr;
  }
  float popupScale() { return popup()->transform().localScale().x; }
  void Answer(const char* button) {
    popup()->transform().Find(button)->object().GetComponent<engine::ui::Button>()->Click();
  }

  ExitMenu* exitMenu = nullptr;
};

TEST_F(RatePopup, TheCounterDecidesAndEachAnswerMovesIt) {
  struct Step {
    const char* what;
    int counter;               // before the play-again request
    bool asks;                 // the popup is shown instead of a restart
    const char* answer;        // button pressed on the popup, or nullptr
    int after;                 // the counter afterwards
    size_t addressesOpened;    // store pages opened so far
  };
  const std::vector<Step> steps = {
      {"five battles", 5, false, nullptr, 5, 0},
      {"six battles", 6, true, "RemindLater", 0, 0},
      {"after remind me later", 0, false, nullptr, 0, 0},
      {"six more battles", 6, true, "NoThanks", 100, 0},
      {"never again", 100, false, nullptr, 100, 0},
      {"asked again later on", 40, true, "RateNow", 100, 1},
  };
  engine::Object* first = nullptr;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    engine::Settings::SetInt(RateGame::kSettingKey, s.counter);
    EXPECT_EQ(PlayAgain(), !s.asks);
    if (s.asks) {
      ASSERT_NE(popup(), nullptr);
      ASSERT_NE(popup()->GetComponent<RateGame>(), nullptr);
      if (!first) first = popup();
      EXPECT_EQ(popup(), first) << "the popup is made once and reopened";
      StepFor(0.6);
      EXPECT_FLOAT_EQ(popupScale(), 1.f);
    }
    if (s.answer) {
      Answer(s.answer);
      StepFor(0.6);
      EXPECT_FLOAT_EQ(popupScale(), 0.f);
    }
    EXPECT_EQ(counter(), s.after);
    EXPECT_EQ(engine::Facilities::openedAddresses().size(), s.addressesOpened);
  }
  EXPECT_EQ(engine::Facilities::openedAddresses(), std::vector<std::string>{OutsideLinks::kStorePage});
}

TEST_F(RatePopup, TheStorePageIsASettingAndAReopenedPopupEndsOpen) {
  engine::Settings::SetString(OutsideLinks::kStorePageKey, "https://store.example.net/vantor");
  engine::Settings::SetInt(RateGame::kSettingKey, 6);
  PlayAgain();
  StepFor(0.6);
  RateGame* rate = popup()->GetComponent<RateGame>();
  rate->CloseRatePopup();
  StepFor(0.2);
  EXPECT_LT(popupScale(), 1.f);
  rate->OpenRatePopup();  // reopened while it closes
  StepFor(0.6);
  EXPECT_FLOAT_EQ(popupScale(), 1.f);

  Answer("RateNow");
  EXPECT_EQ(engine::Facilities::openedAddresses(), std::vector<std::string>{"https://store.example.net/vantor"});
  EXPECT_EQ(counter(), RateGame::kNever);
  EXPECT_TRUE(PlayAgain()) << "never asked again";
}

TEST_F(RatePopup, PlayAgainWhilePausedOpensThePopup) {
  engine::Settings::SetInt(RateGame::kSettingKey, 6);
  GameController::i->pauseGame();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_FALSE(PlayAgain());
  StepFor(0.6);
  EXPECT_FLOAT_EQ(popupScale(), 1.f) << "open although the game stands still";
  Answer("NoThanks");
  StepFor(0.1);
  EXPECT_FLOAT_EQ(popupScale(), 0.f);
}

}  // namespace
}  // namespace vantor::testing
