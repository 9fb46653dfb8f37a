/*
 * Runs one UDP socket whose incoming datagrams are filtered on the network thread and handed out
 * by OnFrame. Both threads use the Remote record under its mutex: SetRemote changes it,
 * SendRawData copies from it, and the accept check compares senders with it. SendRawData drops its
 * data silently until StartServer has opened the socket and a remote end point is set.
 */
#include "lan/UDPConnectionManager.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"

namespace vantor {

void UDPConnectionManager::StartServer(int customPort) {
  if (udpClient_.open()) udpClient_.Close();
  // Lets the overflow warning appear once more for the new socket; OnFrame gives it at most once
  // per StartServer.
  overflowLogged_ = false;
  engine::net::UdpSocket::Options options;
  options.localAddress = engine::net::BindAddressFor(bindAddress);
  options.reuseAddress = true;
  options.discardWaiting = true;
  options.queueLimit = kQueueLimit;
  // The check holds the record weakly, so it does not keep it alive: once the record is gone, lock
  // gives null and datagrams other than room adverts are refused.
  std::weak_ptr<Remote> remote = remoteEndPoint_;
  // Network thread: the datagram must hold a code and, once a peer is known, come from it (room
  // adverts come from hosts not known yet).
  options.accept = [remote](const engine::net::Datagram& d) {
    std::optional<int32_t> code = ReadCode(d.bytes);
    if (!code) return false;
    if (*code == static_cast<int32_t>(NetFastEvent::RoomData)) return true;
    auto shared = remote.lock();
    if (!shared) return false;
    std::lock_guard lock(shared->mutex);
    // The source port is not compared, so the known peer may send from a port other than the one
    // it is reached at.
    return !shared->address || *shared->address == d.sourceAddress;
  };
  std::string error;
  // The range is checked before the cast to 16 bits, where 65536 would become 0.
  if (customPort < 0 || customPort > 65535) error = "invalid port";
  else if (udpClient_.Open(static_cast<uint16_t>(customPort), options, &error)) {
    engine::Log::Info("UDP Client started on port " + std::to_string(customPort));
    return;
  }
  engine::Log::Error("Failed to open UDP port " + std::to_string(customPort) + ". Exception: " + error);
}

void UDPConnectionManager::OnFrame() {
  for (const std::string& error : udpClient_.TakeErrors()) engine::Log::Error("[UDP] Listen error: " + error);
  if (!overflowLogged_ && udpClient_.dropped() > 0) {
    overflowLogged_ = true;
    engine::Log::Warning("[UDP] Too many datagrams waiting; the oldest are dropped");
  }
  if (std::optional<engine::net::Datagram> d = udpClient_.Receive()) {
    // Set before the event so that a listener can ask lastSender about the datagram in hand.
    lastSender_ = d->sourceAddress;
    onRawDataReceived.Invoke(d->bytes);
  }
}

bool UDPConnectionManager::SetRemote(const std::string& ip, int customPort) {
  if (!IsDottedQuad(ip) || customPort < 0 || customPort > 65535) {
    engine::Log::Warning("Remote endpoint \"" + ip + ":" + std::to_string(customPort) + "\" is not an IPv4 end point; kept the old one");
    return false;
  }
  // Address and port change under one lock, so a reader cannot pair a new address with an old
  // port.
  std::lock_guard lock(remoteEndPoint_->mutex);
  remoteEndPoint_->address = ip;
  remoteEndPoint_->port = static_cast<uint16_t>(customPort);
  return true;
}

void UDPConnectionManager::ChangeRemoteEndPoint(const std::string& ip, int customPort) {
  if (!SetRemote(ip, customPort)) return;
  targetIP = ip + ":" + std::to_string(customPort);
  lastClientIP = ip;
  engine::Log::Info("Remote endpoint set to " + ip + ":" + std::to_string(customPort));
}

bool UDPConnectionManager::hasRemoteEndPoint() const {
  std::lock_guard lock(remoteEndPoint_->mutex);
  return remoteEndPoint_->address.has_value();
}

void UDPConnectionManager::SendRawData(const Bytes& data) {
  if (!udpClient_.open()) return;
  std::string address;
  uint16_t destinationPort;
  {
    std::lock_guard lock(remoteEndPoint_->mutex);
    if (!remoteEndPoint_->address) return;
    // Copied out so that the lock is not held during Send, where the accept check on the network
    // thread would have to wait for it.
    address = *remoteEndPoint_->address;
    destinationPort = remoteEndPoint_->port;
  }
  udpClient_.Send(data, address, destinationPort);
}

std::string UDPConnectionManager::GetLocalIPAddress() { return engine::net::OwnIPv4Address("0.0.0.0"); }

std::string UDPConnectionManager::GetBroadcastAddress() {
  std::string own = GetLocalIPAddress();
  if (own.empty() || own == "0.0.0.0" || !IsDottedQuad(own)) return "255.255.255.255";
  // Keeps the first three numbers and sets the last to 255, so a final 23 becomes 255: the
  // broadcast address of a network with a 24-bit prefix.
  return own.substr(0, own.rfind('.')) + ".255";
}

void UDPConnectionManager::BroadCast(int customPort) {
  // The socket has no broadcast permission: the sends are refused by the system (and reported).
  std::string address = GetBroadcastAddress();
  if (SetRemote(address, customPort)) engine::Log::Info("Broadcast address set to " + address + ":" + std::to_string(customPort));
}

void UDPConnectionManager::EnableMulticast() {
  engine::Log::Info("Multicast lock not needed on this platform");
}

void UDPConnectionManager::CloseConnection() {
  // Makes repeated calls harmless: when both OnQuit and OnDestroyed come, the second finds the
  // socket closed and logs nothing.
  if (!udpClient_.open()) return;
  udpClient_.Close();
  engine::Log::Info("UDP Connection Closed");
}

void UDPConnectionManager::OnDestroyed() { CloseConnection(); }
void UDPConnectionManager::OnQuit() { CloseConnection(); }

ENGINE_REFLECT(UDPConnectionManager) {
  Field("port", &UDPConnectionManager::port);
  Method("StartServer", &UDPConnectionManager::StartServer);
  Method("BroadCast", &UDPConnectionManager::BroadCast);
  Method("EnableMulticast", &UDPConnectionManager::EnableMulticast);
  Method("CloseConnection", &UDPConnectionManager::CloseConnection);
}

}  // namespace vantor
