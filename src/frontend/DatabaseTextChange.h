#pragma once
// A label that says, when its scene opens, whether an account is signed in. It is not updated
// later: a scene opened before the automatic sign-in shows the signed-out text until reopened.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class DatabaseTextChange : public engine::Component {
 public:
  std::string textConnected;
  std::string textDisconnected;
  engine::Ref<engine::ui::Text> text;  // the text on its own object when unset

  void OnFirstFrame() override;
};

// Removes its object, when its scene opens, for a player who is not signed in, or (when asked)
// when the online opponent has no account.
class ShowIfConnectedDatabase : public engine::Component {
 public:
  bool HideIfOpponentNotConnected = false;
  bool HideIfAlreadyFriends = false;

  void OnFirstFrame() override;
};

// Values kept for the cloud that nothing reads yet.
struct CloudVariables {
  static int Crystals;
  static int Aura;
  static int Eliot;
  static int Ren;
  static int Rina;
};

}  // namespace vantor
