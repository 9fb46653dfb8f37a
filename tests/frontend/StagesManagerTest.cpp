// The stage list's random draw: never the stage handed out just before while another is left,
// uniform over the rest, repeatable with a seed.
#include "frontend/StagesManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace vantor {
namespace {

// Checks the stage draw through repeated calls of RemoveRandom, where 7 asks for a random stage
// and 0 to 6 names one. The fixture seeds the engine's generator before it creates the manager, so
// a test meets the same sequence on each run. lastStage carries over from call to call, and tests
// overwrite it, or playableStages, to set up a particular draw.
class BootStages : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::Seed(20240611);
    stages = runtime.CreateObject("Stages")->AddComponent<StagesManager>();
    runtime.Step(1.f / 60.f);
  }
  engine::Runtime runtime;
  StagesManager* stages = nullptr;
};

TEST_F(BootStages, RandomNeverRepeatsTheLastStageAndCoversTheOthersEvenly) {
  ASSERT_EQ(StagesManager::i.get(), stages);
  EXPECT_NE(stages->RemoveRandom(7), 0);  // the first draw after creation: lastStage starts at 0
  std::map<int, int> counts;
  int previous = stages->lastStage;
  constexpr int kDraws = 6000;
  for (int n = 0; n < kDraws; ++n) {
    const int drawn = stages->RemoveRandom(7);
    ASSERT_NE(drawn, previous) << "draw " << n;
    ASSERT_GE(drawn, 0);
    ASSERT_LE(drawn, 6);
    EXPECT_EQ(stages->lastStage, drawn);
    ++counts[drawn];
    previous = drawn;
  }
  ASSERT_EQ(counts.size(), 7u);
  for (const auto& [stage, count] : counts) {
    // The integer division gives 857 expected draws per stage, so a count must lie between 728.45
    // and 985.55.
    EXPECT_GT(count, kDraws / 7 * 0.85) << stage;
    EXPECT_LT(count, kDraws / 7 * 1.15) << stage;
  }
}

TEST_F(BootStages, DrawsDependOnTheLastStageHandedOut) {
  struct Case {
    const char* name;
    std::vector<int> playable;
    int lastStage;
    std::set<int> possible;
  };
  const std::vector<Case> cases = {
      {"last 3: any other stage", {0, 1, 2, 3, 4, 5, 6, 7}, 3, {0, 1, 2, 4, 5, 6}},
      {"a single playable stage may repeat", {5, 7}, 5, {5}},
      {"two playable stages alternate", {2, 4, 7}, 2, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stages->playableStages = c.playable;
    std::set<int> seen;
    for (int n = 0; n < 300; ++n) {
      // Set again before each draw because RemoveRandom overwrites it, and the next draw would
      // then exclude a different stage.
      stages->lastStage = c.lastStage;
      seen.insert(stages->RemoveRandom(7));
    }
    EXPECT_EQ(seen, c.possible);
  }
}

TEST_F(BootStages, AConcreteChoiceIsReturnedAndKeptAsTheLastStage) {
  for (int stage : {4, 0, 6}) {
    SCOPED_TRACE(stage);
    EXPECT_EQ(stages->RemoveRandom(stage), stage);
    EXPECT_EQ(stages->lastStage, stage);
    for (int n = 0; n < 50; ++n) {
      stages->lastStage = stage;
      EXPECT_NE(stages->RemoveRandom(7), stage);
    }
  }
}

TEST_F(BootStages, ASeedRepeatsTheDraws) {
  auto draws = [&] {
    engine::Random::Seed(7);
    // The seed alone is not enough: lastStage narrows the choice, so the second run would
    // otherwise start with the first run's twentieth draw excluded.
    stages->lastStage = 0;
    std::vector<int> out;
    for (int n = 0; n < 20; ++n) out.push_back(stages->RemoveRandom(7));
    return out;
  };
  EXPECT_EQ(draws(), draws());
}

}  // namespace
}  // namespace vantor
