#pragma once
// The password popup of the LAN room list: a locked room is joined only once the typed text
// equals its password (compared exactly, without trimming); an open room is joined at once. The
// chosen room's address and password are kept here, so a list rebuilt while the popup is open
// (another room heard) does not lose the choice.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class InputField;
}

namespace vantor {

class RoomItem;
class RoomMessageHandler;

class PasswordManager_LM : public engine::Component {
 public:
  engine::Ref<engine::Object> passwordPopup;
  engine::Ref<RoomItem> currentRoomItem;
  engine::Ref<engine::ui::InputField> passwordInputField;
  engine::Ref<RoomMessageHandler> roomMessageHandler;

  void TryToConnect(RoomItem& item);
  // The popup's confirm button.
  void CheckPassword();
  void ClosePasswordPopup();

 private:
  void Join();

  std::string chosenAddress_;
  std::string chosenPassword_;
  bool chosen_ = false;
};

}  // namespace vantor
