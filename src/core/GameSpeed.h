#pragma once
// The game-speed selector of character selection. Its value, stored as the setting "GameSpeed"
// (0, 1 or 2; default 1 here), sets a battle's time scale to 1.15, 1.275 or 1.4.
// On its first frame it removes its object when this client is the online room's master client
// (the room's speed is the other player's choice); in every case it shows the stored speed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class GameSpeed : public engine::Component {
 public:

  engine::Ref<engine::ui::Text> speedText;
  std::vector<std::string> speedList;
  int actualSpeed = 0;

  // Shows and stores `speed`; a speed that `speedList` has no label for is logged and the
  // selector falls back to 1 (or 0 when the list is shorter).
  void SetSpeed(int speed);
  // The arrow buttons (-1 or 1), wrapping round at both ends.
  void ChangeSpeed(int next);

  void OnFirstFrame() override;

 private:
  void Show();
};

}  // namespace vantor
