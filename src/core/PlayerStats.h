#pragma once
// An early stats panel: lives and defence points shown as numbers in two texts. One instance is
// reachable through `i` from its first frame; a later one logs "Instance already exists,
// destroying object!" and removes itself.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class PlayerStats : public engine::Component {
 public:
  static engine::InstanceHandle<PlayerStats> i;
  static constexpr int kFullStats = 10;

  // Shared by every panel, as the single panel's values.
  static inline int lifes = 0;
  static inline int defense = 0;
  engine::Ref<engine::ui::Text> lifesText;
  engine::Ref<engine::ui::Text> defenseText;

  // Both values back to 10.
  void RestoreStats();
  // Subtract, never below 0 (a negative amount changes nothing).
  void LoseLife(int lifesToLose);
  void LoseDefense(int defenseToLose);

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void ShowStats();
};

}  // namespace vantor
