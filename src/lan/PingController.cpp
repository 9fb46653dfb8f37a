/*
 * Backs a connection test panel: its buttons ping an address, open, restart or close the TCP and
 * UDP links and send small test messages, with the outcome written to one result text. Actions
 * that need a port go through Port, which checks the typed text and reports a bad one itself. Ping
 * runs as a routine across frames, while the other actions do their work within the call. Replies
 * come back through listeners added on the first frame.
 */
#include "lan/PingController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/net/Ping.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lan/CreateRoomManager.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void PingController::OnFirstFrame() {
  // The panel's receivers hear the links from the start, as the scene's bindings would.
  if (TCPConnection* link = tcpConnection.get())
    link->onMessageReceived.AddListener(*this, [this](const Bytes& data) { GetTCPMessage(data); });
  // These listeners stay for the life of the panel, so GetUDPMessage is handed all raw datagrams
  // of the link and must pick out its own.
  if (UDPConnectionManager* udp = udpConnection.get())
    udp->onRawDataReceived.AddListener(*this, [this](const Bytes& data) { GetUDPMessage(data); });
}

void PingController::Show(const std::string& text) {
  if (resultText) resultText->text = text;
}

std::string PingController::Address() const {
  return CreateRoomManager::Trim(inputIP ? inputIP->text() : std::string());
}

std::string PingController::PortText() const {
  return CreateRoomManager::Trim(inputPort ? inputPort->text() : std::string());
}

// Returns the typed port, or nothing after showing the reason, so callers just return on an empty
// result.
std::optional<int> PingController::Port() {
  const std::string text = PortText();
  int port = -1;
  // Allowing at most five characters, all digits, means std::stoi can neither throw nor overflow.
  // "70000" passes here and is refused by the range check below; "-1" or "80a" leaves port at -1
  // and is refused there too.
  if (!text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos)
    port = std::stoi(text);
  if (port < 0 || port > 65535) {
    Show("Port \"" + text + "\" is not a port number (0-65535)");
    return std::nullopt;
  }
  return port;
}

void PingController::Ping() {
  const std::string address = Address();
  if (address.empty()) {
    Show("Por favor, ingres\uFFFD una IP v\uFFFDlida");
    return;
  }
  StartRoutine(PingRoutine(address));
}

// The address is taken by value because the routine outlives the call to Ping, whose local string
// is gone by the time the routine resumes.
engine::Routine PingController::PingRoutine(std::string address) {
  Show("Ping a " + address + "...");
  // The ping is given 1.0 more than the kPingTimeout at which the loop below stops, so the loop's
  // own timer decides when to give up.
  engine::net::Ping echo = engine::net::Ping::Start(address, kPingTimeout + 1.0);
  float timer = 0.f;
  using State = engine::net::Ping::State;
  // Unscaled: the game's time scale does not stretch a network time-out.
  while (echo.state() == State::Pending && timer < kPingTimeout) {
    timer += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
  }
  if (echo.state() == State::Replied && echo.milliseconds() >= 0) {
    char text[160];
    // The time is rounded to whole milliseconds, so 12.6 shows as 13. An overlong address is cut
    // to fit the buffer, not written past its end.
    std::snprintf(text, sizeof text, "Ping exitoso a %s, tiempo: %lld ms", address.c_str(),
                  static_cast<long long>(std::llround(echo.milliseconds())));
    Show(text);
    co_return;
  }
  // Still pending means the loop ran out of time and there is no error to log. Other outcomes log
  // their reason, while the player sees the same message for both.
  if (echo.state() != State::Pending) engine::Log::Info("Ping to " + address + ": " + echo.error());
  Show("Ping fallido a " + address + " o tiempo agotado");
}

void PingController::TCPConnect() {
  std::optional<int> port = Port();
  if (!port) return;
  const std::string address = Address();
  Show("Conectado a " + address);
  if (TCPConnection* link = tcpConnection.get()) link->ConnectToHost(address, *port);
}

void PingController::TCPStart() {
  std::optional<int> port = Port();
  if (!port) return;
  if (TCPConnection* link = tcpConnection.get()) link->StartServer(*port);
  Show("Servidor TCP iniciado en el puerto " + std::to_string(*port));
}

void PingController::TCPSend() {
  if (TCPConnection* link = tcpConnection.get()) link->SendByteMessage(ShortMessage(NetFastEvent::TCPTest));
  Show("Mensaje TCP enviado");
}

void PingController::GetTCPMessage(const Bytes&) {}

void PingController::GetUDPMessage(const Bytes& data) {
  // A datagram without a readable code, or with another code, leaves the result text alone.
  std::optional<int32_t> code = ReadCode(data);
  if (code && *code == static_cast<int32_t>(NetFastEvent::UDPTest)) Show("Mensaje UDP recibido");
}

void PingController::UDPRestart() {
  UDPConnectionManager* udp = udpConnection.get();
  if (!udp) return;
  // A restart needs a peer to point back at, so without a remembered address the link is left as
  // it is.
  if (udp->lastClientIP.empty()) {
    Show("UDP connection not reset: no remote address yet");
    return;
  }
  // The order matters: the old link is closed before its port is opened again, and the remote end
  // is set last, on the restarted link.
  udp->CloseConnection();
  udp->StartServer(udp->port);
  udp->ChangeRemoteEndPoint(udp->lastClientIP, udp->port);
  Show("UDP connection reset and connected to " + udp->lastClientIP + ":" + std::to_string(udp->port));
}

void PingController::UDPSend() {
  if (UDPConnectionManager* udp = udpConnection.get()) udp->SendRawData(ShortMessage(NetFastEvent::UDPTest));
  Show("Mensaje UDP enviado");
}

void PingController::UDP_BroadCast() {
  std::optional<int> port = Port();
  if (!port) return;
  if (UDPConnectionManager* udp = udpConnection.get()) udp->StartServer(*port);
  // Shows the text as typed, not the parsed number: "0080" starts the server on port 80 but is
  // displayed as "0080", whereas TCPStart would show 80.
  Show("Server UDP iniciado en el puerto " + PortText());
}

void PingController::UDPConnect() {
  std::optional<int> port = Port();
  if (!port) return;
  const std::string address = Address();
  if (UDPConnectionManager* udp = udpConnection.get()) udp->ChangeRemoteEndPoint(address, *port);
  Show("Conectado a " + address);
}

void PingController::CloseConnections() {
  if (TCPConnection* link = tcpConnection.get()) link->CloseConnection();
  if (UDPConnectionManager* udp = udpConnection.get()) udp->CloseConnection();
  Show("Conexiones cerradas");
}

// Turns the empty string of a failed lookup into nullopt, so callers cannot mistake it for an
// address.
std::optional<std::string> PingController::GetLocalIPAddress() {
  std::string own = engine::net::OwnIPv4Address("");
  if (own.empty()) return std::nullopt;
  return own;
}

ENGINE_REFLECT(PingController) {
  Field("localIPText", &PingController::localIPText);
  Field("inputIP", &PingController::inputIP);
  Field("inputPort", &PingController::inputPort);
  Field("resultText", &PingController::resultText);
  Field("tcpConnection", &PingController::tcpConnection);
  Field("udpConnection", &PingController::udpConnection);
  Method("Ping", &PingController::Ping);
  Method("TCPConnect", &PingController::TCPConnect);
  Method("TCPStart", &PingController::TCPStart);
  Method("TCPSend", &PingController::TCPSend);
  Method("UDPRestart", &PingController::UDPRestart);
  Method("UDPSend", &PingController::UDPSend);
  Method("UDP_BroadCast", &PingController::UDP_BroadCast);
  Method("UDPConnect", &PingController::UDPConnect);
  Method("CloseConnections", &PingController::CloseConnections);
}

}  // namespace vantor
