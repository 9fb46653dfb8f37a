#pragma once
// The host's side of the LAN menu: validates the typed room name, then advertises the room by
// sweeping its /24 subnet with one advert datagram every two frames until a guest is admitted or
// the host leaves the waiting panel.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class InputField;
}

namespace vantor {

class LocalMultiplayerManager;
class UDPConnectionManager;

class CreateRoomManager : public engine::Component {
 public:
  static constexpr int kMinNameLength = 3;

  engine::Ref<engine::ui::InputField> roomNameInput;
  engine::Ref<engine::ui::InputField> passwordInput;
  engine::Ref<LocalMultiplayerManager> UIManager;
  engine::Ref<UDPConnectionManager> udpManager;
  std::string currentRoomName;
  std::string currentPassword;
  bool broadCastRoom = false;

  void Create();
  void ManualBroadCast();
  void CloseConnection();

  // Adverts sent since the component was created.
  int advertsSent() const { return advertsSent_; }

  static std::string Trim(std::string_view text);
  // Number of characters (UTF-8 code points).
  static size_t CharacterCount(std::string_view text);

 private:
  // Starts the sweep, replacing a running one, so that two sweeps never run side by side.
  void StartSweep();
  engine::Routine Sweep();
  void SendAdvert();

  engine::RoutineHandle sweep_;
  int advertsSent_ = 0;
};

}  // namespace vantor
