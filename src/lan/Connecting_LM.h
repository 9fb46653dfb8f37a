#pragma once
// The LAN menu's direct-address screen (scene 11), on both phones: the host opens its links on
// port 7777 and shows the last number of its IPv4 address; the guest types that number and
// completes it with the first three numbers of its own address. The two phones then prove the
// path step by step (ICMP echoes, a TCP test message each way, a UDP test message each way), and
// the host starts the clock synchronisation; once the offset is known the LAN menu's handler
// moves both phones on to character selection, as after a room join.
//
// More than 10 echoes and test rounds, or 20 s without the guest's connect (guest) or without
// the end of the tests (host), fail the attempt; the screen then stays failed until Close loads
// the menu again.
//
// The screen sets this phone's LAN role through the match record's role change (host on the create
// button, guest on the connect button), so that selection and the links follow the role as on the
// room path. Where the system does not permit unprivileged ICMP, an echo that cannot be sent is
// logged once and counts as passed ("Ping not available"): the TCP and UDP rounds still prove the
// path. The accepted-client and connect-result events of the TCP link are heard only while this
// screen's own procedure runs, so a room join is never taken for a direct one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class LocalMultiplayerData;
class RoomMessageHandler;
class SyncTimers;
class TCPConnection;
class UDPConnectionManager;

class Connecting_LM : public engine::Component {
 public:
  static constexpr int kPort = 7777;
  static constexpr float kEchoLimit = 3.f;
  static constexpr float kFailureDelay = 20.f;
  static constexpr int kMostAttemps = 10;

  engine::Ref<engine::ui::Text> ping_text;
  engine::Ref<engine::ui::Text> tcp_text;
  engine::Ref<engine::ui::Text> udp_text;
  engine::Ref<engine::ui::Text> attemps;
  int numberOfAttemps = 0;
  engine::Ref<engine::ui::Text> ip_text;
  engine::Ref<engine::ui::Text> ClientType;
  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<SyncTimers> syncTimers;
  // The LAN menu's join handler, told when the clock measurement of this screen begins.
  engine::Ref<RoomMessageHandler> roomMessageHandler;
  std::string friendIP;
  bool PingDone = false;
  bool TCPHostReceived = false;
  bool UDPGuestReceived = false;
  bool UDPHostReceived = false;
  bool TCPGuestReceived = false;

  void OnFirstFrame() override;
  void OnFrame() override;

  // Host: the create button.
  void StartServerHost(int port);
  void StartServerGuest(int port);
  // Guest: the connect button, with the host's last address number.
  void JoinGame(const std::string& lastNumber, int port);
  // Host: the TCP link accepted the guest from `guestIP`.
  void StartHostConnection(const std::string& guestIP);
  void StartHostConnectionCO();
  void ConnectionResults(const std::string& result);
  void Close();
  void CleanUI();
  void ConnectionTimeOut();
  static std::string GetFullIPFromLastNumbers(const std::string& lastPart);
  // The own address: the first interface that is up, is not a loopback and has an IPv4 address
  // ("127.0.0.1" without one), logged with the interface's name.
  static std::string GetLocalIPAddress();
  void SendSyncTimers();
  void GetSyncTimers(const Bytes& data);
  void SendTCPMsg(bool host);
  void GetTCPMsg(const Bytes& data);
  void SendUDPMsg(bool host);
  void GetUDPMsg(const Bytes& data);

  // True once this phone has reached the clock measurement (the host sent SyncTimers, or the
  // guest received it).
  bool syncStarted() const { return syncStarted_; }

 private:
  engine::Routine GuestRoutine(int port);
  engine::Routine HostRoutine();
  // One echo to friendIP, at most kEchoLimit seconds; sets PingDone when it passed.
  engine::Routine Echo();
  void CountAttempt();
  void Show(engine::Ref<engine::ui::Text>& text, const std::string& value);
  void BeginSync();

  bool hosting_ = false;  // the create button was pressed on this screen
  bool joining_ = false;  // the connect button was pressed on this screen
  bool syncStarted_ = false;
  bool echoRefusalLogged_ = false;
};

}  // namespace vantor
