#pragma once
// LAN character selection on the persistent LAN object. On each visit of the selection screen
// (scene 4) it answers the screen's start button: only the eight LAN fighters are accepted, the
// guest sends its fighter (GuestCharacterSelected), the host its fighter with the stage (a random
// stage resolved here), game speed and battle length (HostCharacterSelected); once both choices
// are known on a phone, that phone writes the battle settings and fades to the battle scene.
// While the other phone is not in the selection screen yet, a press is sent again every
// kRetrySeconds.
//
// One message handler serves both roles and acts only on the code meant for this phone's role at
// receipt, so a phone that changed role before joining never takes its own role's messages.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"
#include "lan/LanMessages.h"

namespace vantor {

class LocalMultiplayerData;
class TCPConnection;

class CharacterSelection_LM : public engine::Component {
 public:
  static constexpr float kRetrySeconds = 5.f;
  // The host's battle length when no "Timer" is stored (the game's default length).
  static constexpr int kDefaultTimer = 300;
  static constexpr int kDefaultGameSpeed = 1;
  static constexpr int kLastStage = 6;
  static constexpr int kLongestBattle = 5999;

  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  engine::Ref<LocalMultiplayerData> localData;
  bool hostReady = false;
  bool guestReady = false;

  void OnFirstFrame() override;

  void Init();
  // The start button, on the guest and on the host.
  void SendCharacterSelection();
  void SetCharacterSelection();
  void TryToStartGame(bool fromOpponentMessage);

  // The host's settings as the guest takes them: stage 0..6, speed 0..2, length 1..5999 seconds;
  // a value outside is logged and replaced by its default.
  static HostCharacterSelectedMessage Checked(HostCharacterSelectedMessage message);

 private:
  void OnSceneLoaded(int scene);
  void OnMessage(const Bytes& payload);
  void OnLinkLost();
  // Steps 1 to 4 of a press, shared by both roles; false when the press stops there.
  bool PressAccepted(const char* retryMethod);
  void SetButtonLabel(const std::string& text);

  bool handlerAdded_ = false;
};

}  // namespace vantor
