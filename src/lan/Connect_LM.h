#pragma once
// The two buttons of the LAN menu's direct-address screen: the host's create button and the
// guest's connect button with the field for the host's last address number.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class InputField;
}

namespace vantor {

class Connecting_LM;

class Connect_LM : public engine::Component {
 public:
  engine::Ref<engine::ui::InputField> inputIP;
  engine::Ref<Connecting_LM> connecting_LM;

  // The host's button.
  void Create();
  // The guest's button: the typed number, trimmed; nothing when it is empty.
  void Connect();
};

}  // namespace vantor
