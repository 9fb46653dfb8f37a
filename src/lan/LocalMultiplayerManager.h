#pragma once
// The LAN menu's panel switcher. This build has the way back only: GoToMainMenu fades to the
// start menu.
#include "engine/core/Component.h"

namespace vantor {

class LocalMultiplayerManager : public engine::Component {
 public:
  void GoToMainMenu();
};

}  // namespace vantor
