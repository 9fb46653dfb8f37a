#include "lan/TCPConnection.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/reflect/Reflection.h"
#include "lan/LocalMultiplayerData.h"

namespace vantor {

void TCPConnection::OnFirstFrame() {
  if (LocalMultiplayerData* data = localData.get())
    data->onPlayerTypeChanged.AddListener(*this, [this] { Init(); });
}

void TCPConnection::Init() {
  LocalMultiplayerData* data = localData.get();
  if (data && data->isHost) StartServer(port);
  else isServer = false;
}

void TCPConnection::StartServer(int customPort) {
  CloseConnection();
  std::string error;
  if (customPort < 0 || customPort > 65535) error = "invalid port " + std::to_string(customPort);
  else if (listener_.Listen(engine::net::BindAddressFor(bindAddress), static_cast<uint16_t>(customPort), &error)) {
    engine::Log::Info("TCP Server started on port " + std::to_string(customPort));
    isServer = true;
    return;
  }
  engine::Log::Error("Server error: " + error);
}

void TCPConnection::OnFrame() {
  AcceptPending();
  Receive();
  if (!bytesQueue_.empty()) {
    Bytes payload = std::move(bytesQueue_.front());
    bytesQueue_.pop_front();
    onMessageReceived.Invoke(payload);
  }
}

void TCPConnection::AcceptPending() {
  if (!isServer) return;
  while (listener_.Pending()) {
    engine::net::TcpStream incoming = listener_.Accept();
    if (!incoming) continue;
    if (isConnected && incoming.remoteAddress() != stream_.remoteAddress()) {
      // A third phone: only one guest plays.
      incoming.Close();
      continue;
    }
    // A new guest, or the connected guest connecting again: the new connection replaces the old
    // one, and bytes of an unfinished frame of the old one are dropped with it.
    ReleaseStream();
    stream_ = std::move(incoming);
    isConnected = true;
    engine::Log::Info("Client connected!");
    onClientConnected.Invoke(stream_.remoteAddress());
  }
}

void TCPConnection::Receive() {
  if (!isConnected || !stream_) return;
  // Read every frame, not only when bytes are waiting, so that an end of stream is seen.
  engine::net::ReadResult read = stream_.Read(buffer_);
  switch (read.status) {
    case engine::net::ReadStatus::Data:
      if (!accumulator_.Append(ByteView(buffer_.data(), read.count), bytesQueue_)) {
        LoseLink("LAN frame of " + std::to_string(*accumulator_.refusedLength()) + " bytes refused; closing the link");
        return;
      }
      if (bytesQueue_.size() > kQueueLimit) LoseLink("too many LAN messages waiting; closing the link");
      return;
    case engine::net::ReadStatus::Nothing:
      if (!stream_.open()) LoseLink("the link failed");  // a write failure or a full write queue
      return;
    case engine::net::ReadStatus::EndOfStream:
      LoseLink("the peer closed the link");
      return;
    case engine::net::ReadStatus::Error:
      LoseLink(read.error);
      return;
    case engine::net::ReadStatus::Closed:
      LoseLink("the link was closed");
      return;
  }
}

void TCPConnection::LoseLink(const std::string& reason) {
  engine::Log::Warning("Connection lost: " + reason);
  ReleaseStream();
  isConnected = false;
  onConnectionLost.Invoke(reason);
}

void TCPConnection::ReleaseStream() {
  stream_.Close();
  stream_ = {};
  accumulator_.Clear();
}

void TCPConnection::ConnectToHost(const std::string& serverIP, int serverPort) {
  StopRoutine(connectRoutine_);
  connectRoutine_ = StartRoutine(ConnectRoutine(serverIP, serverPort));
}

engine::Routine TCPConnection::ConnectRoutine(std::string serverIP, int serverPort) {
  connect_.Cancel();
  ReleaseStream();
  isConnected = false;
  if (serverPort < 0 || serverPort > 65535) {
    onConnect.Invoke("Failed: invalid port " + std::to_string(serverPort));
    co_return;
  }
  // The engine's own limit is a safety net; the link's 3 s are counted below in frame time.
  const std::string bound = engine::net::BindAddressFor(bindAddress);
  const std::string local = bound == "0.0.0.0" ? std::string() : bound;
  connect_ = engine::net::TcpConnect::Start(serverIP, static_cast<uint16_t>(serverPort), kConnectTimeout + 1.0, local);
  float timer = 0.f;
  for (;;) {
    // The frame in which the connect began counts. Unscaled: a paused or sped-up game does not
    // stretch or shorten a network time-out. Results are reported from a frame step, never
    // inside ConnectToHost itself, however fast the connect completes.
    timer += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
    using State = engine::net::TcpConnect::State;
    State state = connect_.state();
    if (state == State::Failed) {
      std::string error = connect_.error();
      connect_.Cancel();  // the failed attempt's socket is released
      onConnect.Invoke("Failed: " + error);
      co_return;
    }
    if (state == State::Connected) {
      stream_ = connect_.TakeStream();
      connect_ = {};
      accumulator_.Clear();
      isConnected = true;
      onConnect.Invoke("Connected");
      co_return;
    }
    if (timer >= kConnectTimeout || state == State::TimedOut) {
      connect_.Cancel();
      onConnect.Invoke("Connection timeout");
      co_return;
    }
  }
}

void TCPConnection::SendByteMessage(const Bytes& payload) {
  if (!isConnected || !stream_) return;
  stream_.Write(Frame(payload));
}

Bytes TCPConnection::CreateMessage(NetFastEvent netEvent, const std::vector<NetValue>& values) const {
  return vantor::CreateMessage(netEvent, values);
}

void TCPConnection::CreateAndSendMessage(NetFastEvent netEvent, const std::vector<NetValue>& values) {
  SendByteMessage(CreateMessage(netEvent, values));
}

void TCPConnection::SendShortMessage(NetFastEvent netEvent) { SendByteMessage(ShortMessage(netEvent)); }

bool TCPConnection::ParseShortMessage(ByteView data, NetFastEvent expectedEvent) {
  return vantor::ParseShortMessage(data, expectedEvent);
}

std::optional<std::vector<NetValue>> TCPConnection::ParseMessage(ByteView data, NetFastEvent expectedEvent,
                                                                 const std::vector<int>& expectedTypes) {
  return vantor::ParseMessage(data, expectedEvent, expectedTypes);
}

std::string TCPConnection::GetLocalIPAddress() { return engine::net::OwnIPv4Address("0.0.0.0"); }

void TCPConnection::CloseConnection() {
  StopRoutine(connectRoutine_);
  connect_.Cancel();
  ReleaseStream();
  listener_.Close();
  isServer = false;
  isConnected = false;
  engine::Log::Info("Connection closed.");
}

void TCPConnection::OnDestroyed() {
  CloseConnection();
}

void TCPConnection::OnQuit() { CloseConnection(); }

ENGINE_REFLECT(TCPConnection) {
  Field("localData", &TCPConnection::localData);
  Field("port", &TCPConnection::port);
  Method("Init", &TCPConnection::Init);
  Method("StartServer", &TCPConnection::StartServer);
  Method("CloseConnection", &TCPConnection::CloseConnection);
}

}  // namespace vantor
