#pragma once
// The LAN UDP endpoint on the persistent LAN object: one socket bound to its port, received in the
// background into a bounded queue, one datagram per frame handed to onRawDataReceived on the main
// thread. Sends go to one remote end point at a time. Once a remote end point is set, datagrams
// from any other address are dropped, room adverts excepted.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/UdpSocket.h"
#include "lan/LanCodec.h"

namespace vantor {

class UDPConnectionManager : public engine::Component {
 public:
  static constexpr size_t kQueueLimit = 256;

  int port = 55555;
  std::string targetIP;
  std::string lastClientIP;
  // The local address the socket binds to ("0.0.0.0": any, or the own address a run was given).
  std::string bindAddress = "0.0.0.0";

  engine::Event<const Bytes&> onRawDataReceived;

  void OnFrame() override;
  void OnDestroyed() override;
  void OnQuit() override;

  void StartServer(int customPort);
  void ChangeRemoteEndPoint(const std::string& ip, int customPort);
  void SendRawData(const Bytes& data);
  static std::string GetLocalIPAddress();
  void BroadCast(int customPort);
  static std::string GetBroadcastAddress();
  void EnableMulticast();
  void CloseConnection();

  bool open() const { return udpClient_.open(); }
  uint16_t boundPort() const { return udpClient_.port(); }
  bool hasRemoteEndPoint() const;
  size_t queuedDatagrams() const { return udpClient_.queued(); }
  // Datagrams received since the socket opened, those the checks dropped included.
  size_t datagramsArrived() const { return udpClient_.arrived(); }
  // The source address of the datagram being handed out (the last one handed out, after).
  const std::string& lastSender() const { return lastSender_; }

 private:
  // The remote end point, shared with the sender check on the network thread.
  struct Remote {
    mutable std::mutex mutex;
    std::optional<std::string> address;
    uint16_t port = 0;
  };
  bool SetRemote(const std::string& ip, int customPort);

  engine::net::UdpSocket udpClient_;
  std::shared_ptr<Remote> remoteEndPoint_ = std::make_shared<Remote>();
  bool overflowLogged_ = false;
  std::string lastSender_;
};

}  // namespace vantor
