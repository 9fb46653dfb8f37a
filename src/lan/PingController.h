#pragma once
// A connection test panel for the LAN links: an address field, a port field and a result text;
// its buttons send an ICMP echo to the address, open, connect and close the TCP link and the UDP
// endpoint, and send one test message on each channel (TCPTest, UDPTest). Its texts are Spanish.
// A port field that does not hold a port number, or a UDP reset before any remote address is
// known, is reported in the result text and changes nothing.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace vantor {

class TCPConnection;
class UDPConnectionManager;

class PingController : public engine::Component {
 public:
  static constexpr float kPingTimeout = 3.f;

  engine::Ref<engine::ui::Text> localIPText;
  engine::Ref<engine::ui::InputField> inputIP;
  engine::Ref<engine::ui::InputField> inputPort;
  engine::Ref<engine::ui::Text> resultText;
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<UDPConnectionManager> udpConnection;

  void OnFirstFrame() override;

  void Ping();
  void TCPConnect();
  void TCPStart();
  void TCPSend();
  void GetTCPMessage(const Bytes& data);
  void GetUDPMessage(const Bytes& data);
  void UDPRestart();
  void UDPSend();
  void UDP_BroadCast();
  void UDPConnect();
  void CloseConnections();
  // The own IPv4 address (from the interface list), nothing without one.
  static std::optional<std::string> GetLocalIPAddress();

 private:
  engine::Routine PingRoutine(std::string address);
  void Show(const std::string& text);
  std::string Address() const;
  std::string PortText() const;
  // The port field as a port number; nothing (and the reason shown) otherwise.
  std::optional<int> Port();
};

}  // namespace vantor
