#pragma once
// The connection core of the older LAN text links (IPConnection, TCPConnectionManager): a TCP
// listener whose accepted connections are read, and one outgoing connection that can be read and
// written. The messages are not framed: every read of up to 1024 bytes is one text (so texts
// sent quickly may arrive merged, and a long one split). Texts are queued as they are read and
// handed out one per frame.
//
// The sockets are the platform's: the connect runs on the network thread, reads never block a
// frame, and every failure is reported as a log line instead of ending the program. Nothing is
// left running once the link is closed.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/TcpConnect.h"
#include "engine/net/TcpListener.h"
#include "engine/net/TcpStream.h"

namespace vantor {

class TextLink {
 public:
  static constexpr size_t kReadSize = 1024;
  static constexpr double kConnectTimeout = 5.0;
  // Texts waiting beyond this many are dropped, oldest first.
  static constexpr size_t kQueueLimit = 256;
  static constexpr size_t kAcceptedLimit = 8;
  // Reads per connection and frame: a peer that writes without pause cannot hold a frame up.
  static constexpr int kReadsPerStep = 64;

  // Listens on every IPv4 interface at `port`; false with `error` set on failure.
  bool Listen(int port, std::string* error);
  // Begins connecting out to `ip`:`port`; the result comes in a later Step. False with `error`
  // set when it cannot even begin.
  bool Connect(const std::string& ip, int port, std::string* error);
  // Accepts, finishes a connect, reads. Returns the log lines of failures seen in this step.
  std::vector<std::string> Step();
  // The oldest text received, once.
  std::optional<std::string> TakeMessage();
  // Writes to the outgoing connection; false when there is none.
  bool Send(const std::string& text);
  void Close();

  bool listening() const { return listening_; }
  uint16_t listeningPort() const { return listener_.port(); }
  bool hasOutgoing() const { return outgoing_.open(); }
  bool connecting() const { return connect_.valid(); }
  size_t acceptedCount() const { return accepted_.size(); }
  size_t queued() const { return messages_.size(); }

 private:
  // Reads what is waiting on `stream` (at most kReadsPerStep reads); false once it has ended.
  bool Drain(engine::net::TcpStream& stream);

  engine::net::TcpListener listener_;
  bool listening_ = false;
  std::vector<engine::net::TcpStream> accepted_;
  engine::net::TcpConnect connect_;
  engine::net::TcpStream outgoing_;
  std::deque<std::string> messages_;
  std::array<uint8_t, kReadSize> buffer_{};
};

}  // namespace vantor
