#pragma once
// The CPU level selector of a menu screen: a text showing the current level's name and two arrow
// buttons. The chosen level is stored in the setting "CpuMode", which the CPU opponent reads when
// its battle starts. The selector offers the levels 0 to `maxLv`, no more than it has names for.
// A stored level above that range which the CPU still understands (3 or 4) is kept as it is: the
// selector shows its highest name and writes the setting only when the player changes the level.
// A stored level the CPU does not understand (below 0 or above 4) is logged and clamped into the
// offered range, and the clamped level is stored.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class CpuMode : public engine::Component {
 public:

  engine::Ref<engine::ui::Text> textMode;
  std::vector<std::string> modes;
  int actualMode = 0;
  int maxLv = 2;

  // Stores `actualMode` and shows its name.
  void ChangeMode();
  // One level up, unless at `maxLv` or at the last name.
  void NextMode();
  // One level down, unless at 0.
  void PreviousMode();

  // The highest level this selector can show: `maxLv`, or fewer when it has fewer names (-1 when
  // it has none).
  int HighestShown() const;

  void OnFirstFrame() override;

 private:
  // `actualMode` brought into 0..HighestShown(); logs when it had to move.
  void ClampActualMode();
  // Shows the name of `actualMode`.
  void ShowMode();
};

}  // namespace vantor
