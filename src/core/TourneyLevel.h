#pragma once
// The tournament level selector shown before entry: arrows step `actualLevel` between 0 and
// `maxLv` without wrapping round; the text reads "Level " and the level (1 to 3 with the default
// maxLv 2), and the tournament state's `tourneyLevel` follows it. Starts at level 1 on its first
// frame.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class TourneyLevel : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> level;
  int32_t actualLevel = 0;
  int32_t maxLv = 2;

  void NextLevel();
  void BackLevel();
  void SetLevel();

  void OnFirstFrame() override;
};

}  // namespace vantor
