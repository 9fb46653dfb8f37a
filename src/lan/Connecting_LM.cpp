/*
 * Runs the connection test from both ends and keeps its progress in flags. JoinGame starts
 * GuestRoutine, an accepted client starts HostRoutine, and both repeat Echo until PingDone. The
 * guest then connects out and from there on only answers, while the host sends its TCP test and
 * then its UDP test until the message listeners have set TCPGuestReceived and UDPGuestReceived.
 * SendSyncTimers ends the host's run and GetSyncTimers takes over on the guest. numberOfAttemps
 * counts across all steps, and OnFrame or the delayed ConnectionTimeOut ends a run that takes too
 * long.
 */
#include "lan/Connecting_LM.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/net/Ping.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/RoomMessageHandler.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

namespace {

bool CodeIs(const Bytes& data, NetFastEvent code) {
  std::optional<int32_t> read = ReadCode(data);
  return read && *read == static_cast<int32_t>(code);
}

}  // namespace

void Connecting_LM::OnFirstFrame() {
  if (TCPConnection* link = tcpConnection.get()) {
    // Each TCP payload goes to both readers; they look for different codes, so at most one of them
    // acts on it.
    link->onMessageReceived.AddListener(*this, [this](const Bytes& data) {
      GetTCPMsg(data);
      GetSyncTimers(data);
    });
    link->onClientConnected.AddListener(*this, [this](const std::string& guest) { StartHostConnection(guest); });
    link->onConnect.AddListener(*this, [this](const std::string& result) { ConnectionResults(result); });
  }
  if (UDPConnectionManager* udp = udpConnection.get())
    udp->onRawDataReceived.AddListener(*this, [this](const Bytes& data) { GetUDPMsg(data); });
  Show(tcp_text, "");
  Show(udp_text, "");
}

void Connecting_LM::OnFrame() {
  // The limit is passed at the eleventh count, not the tenth. Nothing resets the count, so the
  // failure is then shown again on each frame and stays on the screen.
  if (numberOfAttemps > kMostAttemps) ConnectionTimeOut();
}

void Connecting_LM::Show(engine::Ref<engine::ui::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

void Connecting_LM::CountAttempt() {
  ++numberOfAttemps;
  Show(attemps, std::to_string(numberOfAttemps));
}

std::string Connecting_LM::GetLocalIPAddress() {
  if (std::optional<std::string> given = engine::net::OwnAddressOverride()) {
    engine::Log::Info("Connected via: the address given to this run | IP: " + *given);
    return *given;
  }
  for (const engine::net::NetworkInterface& i : engine::net::ListInterfaces()) {
    if (!i.up || i.loopback || i.ipv4.empty()) continue;
    engine::Log::Info("Connected via: " + i.name + " | IP: " + i.ipv4.front());
    return i.ipv4.front();
  }
  return "127.0.0.1";
}

std::string Connecting_LM::GetFullIPFromLastNumbers(const std::string& lastPart) {
  const std::string own = GetLocalIPAddress();
  const size_t cut = own.rfind('.');
  // Only the last number is replaced: own a.b.c.34 with lastPart "7" gives a.b.c.7. This finds the
  // host only if both phones share the first three numbers.
  return (cut == std::string::npos ? own : own.substr(0, cut)) + "." + lastPart;
}

void Connecting_LM::StartServerHost(int port) {
  // The role first: the links and selection follow it (the listener it opens on the room port is
  // replaced below).
  if (LocalMultiplayerData* data = localData.get()) data->ChangePlayerType(true);
  if (TCPConnection* link = tcpConnection.get()) link->CloseConnection();
  if (UDPConnectionManager* udp = udpConnection.get()) udp->CloseConnection();
  if (TCPConnection* link = tcpConnection.get()) link->StartServer(port);
  if (UDPConnectionManager* udp = udpConnection.get()) udp->StartServer(port);
  hosting_ = true;
  const std::string own = GetLocalIPAddress();
  const size_t cut = own.rfind('.');
  Show(ip_text, cut == std::string::npos ? own : own.substr(cut + 1));
}

void Connecting_LM::StartServerGuest(int port) {
  // The guest opens no TCP listener, since it connects out later; its UDP side must listen to
  // receive the host's test.
  if (TCPConnection* link = tcpConnection.get()) link->CloseConnection();
  if (UDPConnectionManager* udp = udpConnection.get()) {
    udp->CloseConnection();
    udp->StartServer(port);
  }
}

void Connecting_LM::JoinGame(const std::string& lastNumber, int port) {
  if (joining_) return;  // one procedure per visit of the screen
  friendIP = GetFullIPFromLastNumbers(lastNumber);
  Show(ClientType, "Guest");
  joining_ = true;
  // The role before the routine's first step, so that selection hears this phone as the guest.
  if (LocalMultiplayerData* data = localData.get()) data->ChangePlayerType(false);
  StartRoutine(GuestRoutine(port));
  // Runs from the press and so covers all echoes: at 3 s for each unanswered one it strikes during
  // the seventh, before the attempt limit. Echoes that fail at once reach the limit first.
  Invoke("ConnectionTimeOut", kFailureDelay);
}

engine::Routine Connecting_LM::Echo() {
  Show(ping_text, "Ping to  " + friendIP + "...");
  // The ping's own limit is 4 s, one more than the loop's, so the loop below ends an unanswered
  // echo while its state is still Pending.
  engine::net::Ping echo = engine::net::Ping::Start(friendIP, kEchoLimit + 1.0);
  float timer = 0.f;
  using State = engine::net::Ping::State;
  // Unscaled: the game's time scale does not stretch a network time-out.
  bool waited = false;
  while (echo.state() == State::Pending && timer < kEchoLimit) {
    timer += engine::Time::unscaledDeltaTime();
    waited = true;
    co_await engine::NextFrame();
  }
  // An echo that failed at once (an address that cannot be reached) still takes its frame, so
  // repeated echoes never spin within one frame.
  if (!waited && echo.state() == State::Failed) co_await engine::NextFrame();
  switch (echo.state()) {
    case State::Replied:
      Show(ping_text, "Ping exitoso");
      PingDone = true;
      break;
    case State::NotPermitted:
      if (!echoRefusalLogged_) {
        echoRefusalLogged_ = true;
        engine::Log::Warning("ICMP echo not permitted on this system (" + echo.error() +
                             "); the TCP and UDP tests prove the path instead");
      }
      Show(ping_text, "Ping not available");
      PingDone = true;
      break;
    // Takes both a failed echo and one still pending at the limit; PingDone stays false and the
    // caller tries again.
    default: Show(ping_text, "Ping fallido"); break;
  }
}

engine::Routine Connecting_LM::GuestRoutine(int port) {
  // Past the attempt limit the failure comes at the next frame.
  while (!PingDone) {
    if (numberOfAttemps > kMostAttemps) co_return;
    co_await StartRoutine(Echo());
    // The echo is counted even when it passed, so a pass on the eleventh try still exceeds the
    // limit.
    CountAttempt();
  }
  // Must come before the connect: it closes the TCP link and would drop a connection made earlier.
  StartServerGuest(port);
  co_await engine::WaitSeconds(1.f);
  if (TCPConnection* link = tcpConnection.get()) link->ConnectToHost(friendIP, port);
  if (UDPConnectionManager* udp = udpConnection.get()) udp->ChangeRemoteEndPoint(friendIP, port);
  engine::Log::Info("Connecting to server..." + friendIP + ":" + std::to_string(port));
  // The timer guards the guest only up to this request. Its later steps run from the message
  // listeners, not from this routine.
  CancelInvoke();
}

void Connecting_LM::StartHostConnection(const std::string& guestIP) {
  // Only a guest that came through this screen's listener; a room join is the room handler's.
  if (!hosting_) return;
  hosting_ = false;
  Show(ClientType, "Host");
  friendIP = guestIP;
  if (UDPConnectionManager* udp = udpConnection.get()) udp->ChangeRemoteEndPoint(guestIP, kPort);
  StartHostConnectionCO();
  if (LocalMultiplayerData* data = localData.get()) data->isHost = true;
  Invoke("ConnectionTimeOut", kFailureDelay);
}

void Connecting_LM::StartHostConnectionCO() { StartRoutine(HostRoutine()); }

// When each step passes at the first try, the run takes three counts: one echo, one TCP round and
// one UDP round. A flag is looked at only after the full wait, so the pauses alone add up to 1 + 2
// + 2 = 5 s.
engine::Routine Connecting_LM::HostRoutine() {
  while (!PingDone) {
    if (numberOfAttemps > kMostAttemps) co_return;
    co_await StartRoutine(Echo());
    co_await engine::WaitSeconds(1.f);
    CountAttempt();
  }
  // This loop and the next have no limit of their own: OnFrame stops the routine once the count
  // passes kMostAttemps, and the timer from StartHostConnection does so after 20 s.
  while (!TCPGuestReceived) {
    SendTCPMsg(true);
    co_await engine::WaitSeconds(2.f);
    CountAttempt();
  }
  while (!UDPGuestReceived) {
    SendUDPMsg(true);
    co_await engine::WaitSeconds(2.f);
    CountAttempt();
  }
  // Reached only when both test answers have arrived, so the clock measurement starts on links
  // that have carried messages both ways. CancelInvoke then withdraws the pending failure.
  SendSyncTimers();
  CancelInvoke();
}

void Connecting_LM::ConnectionResults(const std::string& result) {
  if (!joining_) return;
  Show(tcp_text, result);
}

void Connecting_LM::SendSyncTimers() {
  engine::Log::Info("Enviando mensaje SyncTimers...");
  // The handler is told to wait before the request leaves, so the guest's measurement cannot run
  // ahead of it.
  BeginSync();
  if (TCPConnection* link = tcpConnection.get()) link->SendShortMessage(NetFastEvent::SyncTimers);
}

void Connecting_LM::GetSyncTimers(const Bytes& data) {
  if (!ParseShortMessage(data, NetFastEvent::SyncTimers)) return;
  // Only the guest of this screen's own procedure measures; a stray request is not acted on.
  if (!joining_ || (localData && localData->isHost)) return;
  engine::Log::Info("SyncTimers recibido");
  BeginSync();
  if (SyncTimers* sync = syncTimers.get()) sync->GetAvgTimerOffset();
}

void Connecting_LM::BeginSync() {
  syncStarted_ = true;
  if (RoomMessageHandler* handler = roomMessageHandler.get()) handler->AwaitOffset();
}

void Connecting_LM::SendTCPMsg(bool host) {
  engine::Log::Info("Enviando mensaje TCP...");
  if (TCPConnection* link = tcpConnection.get())
    link->SendByteMessage(ShortMessage(host ? NetFastEvent::TCPHostTest : NetFastEvent::TCPGuestTest));
  Show(tcp_text, host ? " TCP HOST SENT " : " TCP GUEST SENT ");
}

// Both phones run this code, and the received code alone decides the part played. The host's test
// makes the guest set TCPHostReceived and answer; the answer makes the host set TCPGuestReceived
// and send its test once more; the guest's flag is already set, so it stays silent. Without the
// flags the two phones would answer each other without end.
void Connecting_LM::GetTCPMsg(const Bytes& data) {
  engine::Log::Info("Mensaje TCP recibido");
  if (CodeIs(data, NetFastEvent::TCPHostTest) && !TCPHostReceived) {
    Show(tcp_text, " TCP HOST RECEIVED ");
    TCPHostReceived = true;
    SendTCPMsg(false);
  } else if (CodeIs(data, NetFastEvent::TCPGuestTest) && !TCPGuestReceived) {
    Show(tcp_text, " TCP GUEST RECEIVED ");
    TCPGuestReceived = true;
    SendTCPMsg(true);
  }
}

void Connecting_LM::SendUDPMsg(bool host) {
  const NetFastEvent code = host ? NetFastEvent::UDPHostTest : NetFastEvent::UDPGuestTest;
  engine::Log::Info("Enviando mensaje UDP... " + std::to_string(static_cast<int>(code)));
  if (UDPConnectionManager* udp = udpConnection.get()) udp->SendRawData(ShortMessage(code));
  Show(udp_text, host ? " UPD HOST SENT " : " UPD GUEST SENT ");
}

// Works as GetTCPMsg does, with its own pair of flags. The numbered log lines show how far a
// datagram came: 1 for a readable code, 2 for one of the two test codes, 3 for the first host
// test.
void Connecting_LM::GetUDPMsg(const Bytes& data) {
  std::optional<int32_t> code = ReadCode(data);
  if (!code) return;
  engine::Log::Warning("UDP TEST RECEIVED");
  engine::Log::Warning("UDP TEST RECEIVED 1 " + std::to_string(*code));
  if (CodeIs(data, NetFastEvent::UDPHostTest) || CodeIs(data, NetFastEvent::UDPGuestTest))
    engine::Log::Warning("UDP TEST RECEIVED 2");
  if (CodeIs(data, NetFastEvent::UDPHostTest) && !UDPHostReceived) {
    engine::Log::Warning("UDP TEST RECEIVED 3");
    Show(udp_text, " UDP HOST RECEIVED ");
    UDPHostReceived = true;
    SendUDPMsg(false);
  } else if (CodeIs(data, NetFastEvent::UDPGuestTest) && !UDPGuestReceived) {
    Show(udp_text, " UDP GUEST RECEIVED ");
    UDPGuestReceived = true;
    SendUDPMsg(true);
  }
}

void Connecting_LM::ConnectionTimeOut() {
  // Stops whichever of GuestRoutine and HostRoutine is running, so that neither writes over the
  // failure text. CleanUI empties all six texts and must therefore run before the two messages are
  // shown.
  StopAllRoutines();
  CleanUI();
  Show(ping_text, "Connection Fail");
  Show(tcp_text, "Please try again");
}

void Connecting_LM::CleanUI() {
  for (engine::Ref<engine::ui::Text>* text : {&ping_text, &tcp_text, &udp_text, &attemps, &ip_text, &ClientType})
    Show(*text, "");
}

void Connecting_LM::Close() {
  auto& scenes = runtime().GetSystem<engine::SceneManager>();
  scenes.LoadSceneAsync(scenes.activeSceneIndex());
}

// The strings are the names the content uses, so a spelling such as "attemps" has to stay even
// when the member is renamed.
ENGINE_REFLECT(Connecting_LM) {
  Field("ping_text", &Connecting_LM::ping_text);
  Field("tcp_text", &Connecting_LM::tcp_text);
  Field("udp_text", &Connecting_LM::udp_text);
  Field("attemps", &Connecting_LM::attemps);
  Field("numberOfAttemps", &Connecting_LM::numberOfAttemps);
  Field("ip_text", &Connecting_LM::ip_text);
  Field("ClientType", &Connecting_LM::ClientType);
  Field("udpConnection", &Connecting_LM::udpConnection);
  Field("tcpConnection", &Connecting_LM::tcpConnection);
  Field("localData", &Connecting_LM::localData);
  Field("syncTimers", &Connecting_LM::syncTimers);
  Field("roomMessageHandler", &Connecting_LM::roomMessageHandler);
  Method("StartServerHost", &Connecting_LM::StartServerHost);
  Method("StartServerGuest", &Connecting_LM::StartServerGuest);
  Method("StartHostConnection", &Connecting_LM::StartHostConnection);
  Method("StartHostConnectionCO", &Connecting_LM::StartHostConnectionCO);
  Method("ConnectionResults", &Connecting_LM::ConnectionResults);
  Method("Close", &Connecting_LM::Close);
  Method("CleanUI", &Connecting_LM::CleanUI);
  Method("ConnectionTimeOut", &Connecting_LM::ConnectionTimeOut);
  Method("SendSyncTimers", &Connecting_LM::SendSyncTimers);
  Method("SendTCPMsg", &Connecting_LM::SendTCPMsg);
  Method("SendUDPMsg", &Connecting_LM::SendUDPMsg);
}

}  // namespace vantor
