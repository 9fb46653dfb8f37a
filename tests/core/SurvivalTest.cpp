// Survival on the real battle scene: every computer fighter that falls is replaced (at most once a
// second, never by the same fighter twice in a row), the player's first fall ends the run, and a
// new best run reaches the record file at once; the survival-only scene widgets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/CharactersManager.h"
#include "core/FallsFixture.h"
#include "core/GameController.h"
#include "core/LookAt.h"
#include "core/Respawn.h"
#include "core/Sides.h"
#include "core/SurvivalController.h"
#include "core/SurvivalWidgets.h"
#include "cpu/AI.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "frontend/CloudController.h"
#include "frontend/PlayerCloudRecord.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// Plays survival through the falls fixture: it drops a fighter or fires its respawn event, steps
// the runtime and compares the board, the registry, the record file and the cloud. A computer's
// fall leads through Respawn to a new opponent, and `disableRespawn` on the SurvivalController
// then blocks further ones for a second. The player's fall ends the run instead, and a better
// score is written before the results appear. The last test covers widgets that depend on the mode
// or on the stored record.
class Survival : public FallsFixture {
 protected:
  static std::vector<engine::Object*> ComputerFighters(engine::Runtime& rt) {
    std::vector<engine::Object*> out;
    // Fighters are recognised by their GuestPlayer component. Those already marked for destruction
    // are left out, because they can still be in the list.
    for (const auto& o : rt.objects())
      if (!o->destroyPending() && o->GetComponent<GuestPlayer>()) out.push_back(o.get());
    return out;
  }
  static std::string RosterName(const engine::Object* fighter) {
    // Cuts off the suffix that instantiation adds, so the name must end in it.
    return fighter->name.substr(0, fighter->name.size() - std::string("(Clone)").size());
  }
};

TEST_F(Survival, AComputerFallCountsAndItsFighterIsReplacedAfterTheFall) {
  StartBattle(GameMode::Survival);
  engine::Object* first = guest();
  const std::string firstName = first->name;
  EXPECT_NE(firstName, "?(Clone)");
  DropAndStep(first);
  EXPECT_EQ(board().playerPoints, 1);
  EXPECT_EQ(board().dash->text, "1");
  EXPECT_EQ(heading(first), "Falling");

  // The replacement is noticed by the registry naming another object, with a limit of 5 s.
  ASSERT_TRUE(StepUntil([&] { return registry().Opponent.get() != first; }, 5.0));
  engine::Object* next = registry().Opponent.get();
  // One more frame lets the destruction of the fallen fighter finish before the fighters are
  // counted.
  runtime.Step(kFrame);
  std::vector<engine::Object*> computers = ComputerFighters(runtime);
  ASSERT_EQ(computers.size(), 1u) << "the fallen fighter is gone";
  EXPECT_EQ(computers[0], next);
  EXPECT_NE(next->name, firstName);
  // The new fighter has to be known everywhere the old one was: in the registry, in the game
  // controller and as the player's look target. A reference left behind would point to a destroyed
  // object.
  EXPECT_EQ(guest(), next);
  EXPECT_EQ(next->layer, kGuestLayer);
  EXPECT_EQ(GameController::i->OpponentCharacter.get(), next);
  EXPECT_TRUE(next->GetComponent<AI>()->enabled());
  EXPECT_TRUE(next->GetComponent<AI>()->on);
  EXPECT_EQ(next->GetComponent<LookAt>()->target.get(), host());
  EXPECT_EQ(host()->GetComponent<LookAt>()->target.get(), next);
  EXPECT_EQ(heading(next), "FallingToLanding");
  EXPECT_FALSE(board().battleFinish);
  // The fall gave the player a point and must not count for the computer.
  EXPECT_EQ(board().enemyPoints, 0);
}

TEST_F(Survival, ReplacementsComeAtMostOnceASecondAndNeverRepeatTheLastFighter) {
  // A fixed seed makes the draws the same in each run, so the count of different fighters at the
  // end is repeatable.
  engine::Random::Seed(6);
  StartBattle(GameMode::Survival);
  std::set<std::string> seen;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    engine::Object* fallen = registry().Opponent.get();
    ASSERT_TRUE(fallen);
    const std::string fallenName = fallen->name;
    // Two respawn events of one fall, and one of a fighter that fell with it: one replacement.
    fallen->GetComponent<Respawn>()->respawn();
    // The first call replaces the fighter and starts the block; this one and the one on the new
    // fighter below must do nothing.
    fallen->GetComponent<Respawn>()->respawn();
    engine::Object* next = registry().Opponent.get();
    ASSERT_NE(next, fallen);
    next->GetComponent<Respawn>()->respawn();
    EXPECT_EQ(registry().Opponent.get(), next);
    runtime.Step(kFrame);
    ASSERT_EQ(ComputerFighters(runtime).size(), 1u);
    EXPECT_NE(next->name, fallenName);
    EXPECT_NE(next->name, "?(Clone)");
    EXPECT_TRUE(CharactersManager::IsRosterName(RosterName(next)));
    seen.insert(next->name);
    // Still blocked just before the second is over, free again after it.
    StepFor(0.95 / engine::Time::timeScale());
    // The wait is divided by the time scale because the block runs in game time: at a scale of
    // 1.25, 0.95 game seconds pass in 0.76 s. The further 0.1 s carries it over the full second.
    next->GetComponent<Respawn>()->respawn();
    EXPECT_EQ(registry().Opponent.get(), next);
    StepFor(0.1);
    ASSERT_FALSE(SurvivalController::survivalController->disableRespawn);
  }
  // Forty rounds without an immediate repeat could still alternate between two fighters; eight
  // different ones rule that out.
  EXPECT_GE(seen.size(), 8u) << "replacements are drawn across the roster";
}

class SurvivalSignedIn : public Survival {
 protected:
  CloudFixture cloud;
};

TEST_F(SurvivalSignedIn, ThePlayersFirstFallEndsTheRunAndANewBestReachesTheRecordFileAndTheCloud) {
  struct Case {
    const char* what;
    float recordBefore;
    int defeated;
    bool newRecord;
  };
  // Only a strictly better run counts: 2 against 2 keeps the record, 3 against 1 replaces it.
  const std::vector<Case> cases = {
      {"a run of 0 keeps the record", 0.f, 0, false},
      {"a run equal to the record is not a new one", 2.f, 2, false},
      {"a better run is a new record", 1.f, 3, true},
  };
  Boot();
  runtime.Step(kFrame);
  ASSERT_TRUE(cloud.SignInPlayer([&] { runtime.Step(kFrame); }));
  const std::string cloudRecord = "users/" + cloud.uid() + "/survivalRecord";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemManager::i->qvPlayer.survivalRecord = c.recordBefore;
    // Puts the old record into the file too, so the later check of the file compares with this row
    // and not with the previous one.
    SystemManager::i->SaveData("test");
    // Read after the save and before the battle, so a difference later on can only come from the
    // run.
    const std::string cloudBefore = cloud.Get(cloudRecord);
    ReopenBattle(GameMode::Survival);
    // The score is set directly, which spares the test from dropping that many fighters with a
    // second between them.
    board().playerPoints = c.defeated;
    const float crystalsBefore = fileRecord().crystals;

    // The checks down to the music hold straight after this drop, while the results are not in
    // yet. This shows that the record does not wait for the results screen.
    DropAndStep(host());
    // At the fall: the banner, the record in the file, the cloud save, the camera, the music.
    EXPECT_EQ(ScoreController::BattleEnd(), ScoreController::EndKind::SurvivalRun);
    EXPECT_EQ(rules(host()).newRecord, c.newRecord);
    EXPECT_EQ(banner(), c.newRecord ? "New Record!" : "");
    const float best = c.newRecord ? static_cast<float>(c.defeated) : c.recordBefore;
    EXPECT_FLOAT_EQ(SystemManager::i->qvPlayer.survivalRecord, best);
    EXPECT_FLOAT_EQ(fileRecord().survivalRecord, best) << "written at the fall, before the results";
    EXPECT_FALSE(resultsIn());
    EXPECT_EQ(cameraParent(), host());
    EXPECT_TRUE(victoryOn());
    runtime.Step(kFrame);
    EXPECT_TRUE(ComputerFighters(runtime).empty()) << "the computer fighter is removed";

    // 1 s later: the player's dance and the results (2 crystals a defeated fighter).
    ASSERT_TRUE(StepUntil([] { return resultsIn(); }, 3.0));
    EXPECT_EQ(heading(host()), "dance 2");
    EXPECT_EQ(results().rank->text, std::to_string(c.defeated));
    // Three defeated fighters bring 6 crystals, and a run of 0 brings none.
    EXPECT_FLOAT_EQ(fileRecord().crystals, crystalsBefore + 2.f * c.defeated);

    // Falling again after the end changes nothing.
    StepFor(3.0);
    Drop(host());
    StepFor(2.0);
    // The board still counts the second fall, but the crystals and the record in the file stay as
    // they were.
    EXPECT_EQ(board().enemyPoints, 2);
    EXPECT_FLOAT_EQ(fileRecord().crystals, crystalsBefore + 2.f * c.defeated);
    EXPECT_FLOAT_EQ(fileRecord().survivalRecord, best);
    // Only a new best reaches the cloud.
    if (c.newRecord) {
      // The cloud save finishes some frames later, so this keeps stepping until the stored text
      // matches the record written as JSON.
      EXPECT_TRUE(cloud.Until([&] { return cloud.Get(cloudRecord) == FloatJson(best).dump(); },
                              [&] { runtime.Step(kFrame); }));
    } else {
      EXPECT_EQ(cloud.Get(cloudRecord), cloudBefore);
    }
  }
}

TEST_F(Survival, TheSurvivalWidgetsShowHideAndReword) {
  struct Case {
    GameMode mode;
    float record;
  };
  Boot();
  // The third row keeps the record of 7 outside survival, which shows that the record widget goes
  // by the value and not by the mode.
  for (const Case& c : std::vector<Case>{{GameMode::Survival, 0.f}, {GameMode::Survival, 7.f},
                                         {GameMode::SinglePlayer, 7.f}}) {
    const bool survival = c.mode == GameMode::Survival;
    SCOPED_TRACE(std::string(survival ? "survival" : "single player") + ", record " + std::to_string(c.record));
    SystemManager::i->mode = c.mode;
    SystemManager::i->qvPlayer.survivalRecord = c.record;
    auto widget = [&](const char* name) {
      engine::Object* o = runtime.CreateObject(name);
      o->AddComponent<engine::ui::Text>()->text = "as made";
      // The reference becomes empty once its object is destroyed, so the checks can read it as
      // "still there".
      return engine::Ref<engine::Object>(o);
    };
    auto show = widget("show");
    show->AddComponent<ShowInSurvival>();
    auto remove = widget("remove");
    remove->AddComponent<RemoveInSurvival>();
    auto change = widget("change");
    change->AddComponent<ChangeInSurvival>()->changeText = "Survival";
    // SurvivalView changes the text in both modes, and with `off` left at its default the object
    // stays in both.
    auto viewText = widget("viewText");
    viewText->AddComponent<SurvivalView>()->changeText = "Defeated";
    // With `off` true the object is removed in survival, and with `off` false it is removed in the
    // other mode.
    auto viewOff = widget("viewOff");
    viewOff->AddComponent<SurvivalView>()->off = true;
    auto viewOn = widget("viewOn");
    viewOn->AddComponent<SurvivalView>()->off = false;
    auto record = widget("record");
    record->AddComponent<SurvivalRecord>()->recordValue = record->GetComponent<engine::ui::Text>();
    // Two frames, so the components have started and the removals they ask for are done.
    runtime.StepFrames(2, kFrame);

    EXPECT_EQ(static_cast<bool>(show), survival);
    EXPECT_EQ(static_cast<bool>(remove), !survival);
    EXPECT_EQ(change->GetComponent<engine::ui::Text>()->text, survival ? "Survival" : "as made");
    EXPECT_EQ(viewText->GetComponent<engine::ui::Text>()->text, "Defeated");
    EXPECT_EQ(static_cast<bool>(viewOff), !survival);
    EXPECT_EQ(static_cast<bool>(viewOn), survival);
    EXPECT_EQ(static_cast<bool>(record), c.record > 0.f);
    if (record) {
      EXPECT_EQ(record->GetComponent<engine::ui::Text>()->text, "7");
    }
    // Clears the survivors before the next row; references emptied by a removal are skipped.
    for (auto* o : {show.get(), remove.get(), change.get(), viewText.get(), viewOff.get(), viewOn.get(), record.get()})
      if (o) runtime.Destroy(o);
    runtime.Step(kFrame);
  }
}

}  // namespace
}  // namespace vantor::testing
