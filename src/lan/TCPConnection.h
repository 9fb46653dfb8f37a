#pragma once
// The LAN TCP link on the persistent LAN object: the host listens for one guest, the guest
// connects to the host, and both exchange length-prefixed frames of one payload each. Received
// payloads reach the subscribers of onMessageReceived on the main thread, one per frame. Writes are
// queued and sent in the background, so a peer that stops reading never stalls a frame. A peer
// that closes, resets or sends a frame no LAN peer would send ends the link with onConnectionLost.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/TcpConnect.h"
#include "engine/net/TcpListener.h"
#include "engine/net/TcpStream.h"
#include "lan/FrameCutter.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;

class TCPConnection : public engine::Component {
 public:
  static constexpr size_t kReadSize = 1024;
  static constexpr float kConnectTimeout = 3.f;
  // Payloads waiting to be handed out; a peer that outruns the game by this much is cut off.
  static constexpr size_t kQueueLimit = 1024;

  engine::Ref<LocalMultiplayerData> localData;
  bool isServer = false;
  bool isConnected = false;
  int port = 55555;
  // The local address the listener and the outgoing connect bind to ("0.0.0.0": any, or the own
  // address a run was given).
  std::string bindAddress = "0.0.0.0";

  engine::Event<const Bytes&> onMessageReceived;
  engine::Event<const std::string&> onConnect;
  engine::Event<const std::string&> onClientConnected;
  // The link ended from the other side (end of stream, reset, refused frame, overflow); raised
  // once per connection, after the link was closed.
  engine::Event<const std::string&> onConnectionLost;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;
  void OnQuit() override;

  void Init();
  void StartServer(int customPort);
  void ConnectToHost(const std::string& serverIP, int serverPort);
  void SendByteMessage(const Bytes& payload);
  Bytes CreateMessage(NetFastEvent netEvent, const std::vector<NetValue>& values) const;
  void CreateAndSendMessage(NetFastEvent netEvent, const std::vector<NetValue>& values);
  void SendShortMessage(NetFastEvent netEvent);
  static bool ParseShortMessage(ByteView data, NetFastEvent expectedEvent);
  static std::optional<std::vector<NetValue>> ParseMessage(ByteView data, NetFastEvent expectedEvent,
                                                           const std::vector<int>& expectedTypes);
  static std::string GetLocalIPAddress();
  void CloseConnection();

  // Payloads received and not handed out yet; bytes received and not cut into frames yet.
  size_t queuedMessages() const { return bytesQueue_.size(); }
  size_t bufferedBytes() const { return accumulator_.buffered(); }
  // The port the listener is bound to (StartServer(0) takes a free one).
  uint16_t listeningPort() const { return listener_.port(); }
  // The connected peer's address (empty without a connection).
  std::string peerAddress() const { return stream_.remoteAddress(); }

 private:
  engine::Routine ConnectRoutine(std::string serverIP, int serverPort);
  void AcceptPending();
  void Receive();
  void LoseLink(const std::string& reason);
  void ReleaseStream();

  engine::net::TcpListener listener_;
  engine::net::TcpStream stream_;
  engine::net::TcpConnect connect_;
  engine::RoutineHandle connectRoutine_;
  std::array<uint8_t, kReadSize> buffer_{};
  FrameCutter accumulator_;
  std::deque<Bytes> bytesQueue_;
};

}  // namespace vantor
