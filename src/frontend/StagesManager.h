#pragma once
// The stage list: entries 0 to 6 are the seven stages and 7 stands for a random stage. It keeps
// the entry chosen on the selection screen and the stage it handed out last, and turns 7 into a
// concrete stage that never repeats the one handed out just before (while more than one stage is
// playable). Draws use the app's random source, so a seeded run repeats them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class StagesManager : public engine::Component {
 public:
  static engine::InstanceHandle<StagesManager> i;

  static constexpr int kRandomStage = 7;

  std::vector<int> stages = DefaultStages();
  std::vector<int> playableStages = DefaultStages();
  int actualStage = 0;
  int lastStage = 0;

  static std::vector<int> DefaultStages() { return {0, 1, 2, 3, 4, 5, 6, 7}; }
  // The name of an entry as the player reads it: the battle scene's stage of that number, or
  // "Random" for 7 ("" outside the list).
  static std::string StageName(int stage);

  // 7 becomes a random playable stage other than 7 and, when more than one remains, other than
  // `lastStage`; any other value is returned as it is. Every result becomes `lastStage`.
  int RemoveRandom(int stage);
  // Every stage is available: the playable list is the whole list.
  void SetPlayableStages();
  void AddFreeStages() {}

  void OnFirstFrame() override;
};

}  // namespace vantor
