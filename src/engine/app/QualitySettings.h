#pragma once
// Quality levels (indices into a fixed list of names) and vertical sync. Headless they are state;
// the desktop renderer reads them.
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
 public:
  // "Minimal", "Low", "Medium", "Full": the game uses 1 low, 2 medium, 3 full.
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  // Levels outside the list are logged and ignored.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  // Screen refreshes per frame: 0 (off) to 4; others are logged and ignored.
  static int vSyncCount();
  static void SetVSyncCount(int count);
};

}  // namespace engine
