#pragma once
// One entry of the LAN room list: the room's name, its host's address and password; its button
// asks the password popup to join it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class PasswordManager_LM;

class RoomItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> roomName_UI;
  std::string roomName;
  std::string ip;
  std::string password;
  bool isLocked = false;
  engine::Ref<engine::Object> lockIcon;
  engine::Ref<PasswordManager_LM> passwordManager;

  void SetRoomName(const std::string& name);
  // The entry's button.
  void ConnectToHost();
};

}  // namespace vantor
