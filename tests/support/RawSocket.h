/*
 * Factories such as Listen and Connect return a RawSocket by value, and valid() is false when
 * listening or connecting failed, so check it before use. TCP peers then exchange bytes through
 * SendAll and ReadExactly, while sockets from Udp use SendTo and ReceiveDatagram. Receiving calls
 * poll before they read, which is how a silent peer turns into a short or empty result.
 */
#pragma once
// A test-side socket peer on plain POSIX sockets, independent of the socket layer under test:
// it speaks the wire with its own bytes. Loopback only; every wait has a time-out.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Takes the port in host order and the address as numeric IPv4 text; inet_pton resolves no host
// names.
inline sockaddr_in LoopbackAddress(const std::string& address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  return a;
}

class RawSocket {
 public:
  RawSocket() = default;
  explicit RawSocket(int fd) : fd_(fd) {}
  // The source drops to -1, so exactly one object closes the descriptor.
  RawSocket(RawSocket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  RawSocket& operator=(RawSocket&& o) noexcept {
    if (this != &o) {
      Close();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  ~RawSocket() { Close(); }

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a repeated Close harmless: the destructor can't close a number the system has since
    // given to another file.
    fd_ = -1;
  }
  // Closes with a reset instead of an orderly end.
  void Reset() {
    // Lingering for zero seconds makes close drop unsent data and send RST, so it must be set
    // before Close.
    linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    Close();
  }

  uint16_t localPort() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    // Reveals the port the kernel picked when the socket was bound to port 0.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }

  // --- TCP ---
  static RawSocket Listen(const std::string& address = "127.0.0.1", uint16_t port = 0, int backlog = 8) {
    RawSocket s(::socket(AF_INET, SOCK_STREAM, 0));
    int one = 1;
    // Lets bind succeed while old connections on the port are still in TIME_WAIT.
    setsockopt(s.fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = LoopbackAddress(address, port);
    if (::bind(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s.fd_, backlog) != 0) s.Close();
    return s;
  }
  // A blocking connect to a loopback listener (completes at once or is refused), from `from`.
  static RawSocket Connect(uint16_t port, const std::string& from = {}, const std::string& to = "127.0.0.1") {
    RawSocket s(::socket(AF_INET, SOCK_STREAM, 0));
    if (!from.empty()) {
      sockaddr_in local = LoopbackAddress(from, 0);
      ::bind(s.fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    // Non-blocking connect with a bounded wait.
    fcntl(s.fd_, F_SETFL, O_NONBLOCK);
    sockaddr_in a = LoopbackAddress(to, port);
    if (::connect(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
      s.Close();
      return s;
    }
    pollfd p{s.fd_, POLLOUT, 0};
    int error = 0;
    socklen_t n = sizeof error;
    // A failed connect also ends the poll, so SO_ERROR decides whether the connection stands.
    if (::poll(&p, 1, 2000) != 1 || getsockopt(s.fd_, SOL_SOCKET, SO_ERROR, &error, &n) != 0 || error != 0) s.Close();
    // Back to blocking mode; otherwise a full send buffer would make SendAll return false instead
    // of waiting.
    if (s.valid()) fcntl(s.fd_, F_SETFL, 0);
    return s;
  }
  RawSocket Accept(int timeoutMs = 2000) {
    pollfd p{fd_, POLLIN, 0};
    // A time-out gives an invalid socket, not an error.
    if (::poll(&p, 1, timeoutMs) != 1) return {};
    return RawSocket(::accept(fd_, nullptr, nullptr));
  }
  bool SendAll(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
      // an error return instead of a SIGPIPE that would end the process.
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Reads exactly `count` bytes, waiting at most `timeoutMs` in all; fewer on time-out or end.
  std::vector<uint8_t> ReadExactly(size_t count, int timeoutMs = 2000) {
    std::vector<uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now()).count());
      pollfd p{fd_, POLLIN, 0};
      // The clamp matters because poll treats a negative time-out as endless; at 0 it still picks
      // up data already waiting.
      if (::poll(&p, 1, std::max(left, 0)) != 1) break;
      uint8_t chunk[4096];
      // Never asks for more than is missing, so later bytes stay queued for the next read. For a
      // count of 5000, the first call takes at most 4096 and, if filled, the next at most 904.
      ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, count - out.size()), 0);
      if (n <= 0) break;
      out.insert(out.end(), chunk, chunk + n);
    }
    return out;
  }
  // True when the peer closed the stream (end of stream or reset) within `timeoutMs`.
  bool SeesEnd(int timeoutMs = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now()).count());
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, std::max(left, 0)) != 1) return false;
      uint8_t chunk[4096];
      // Data ahead of the end is thrown away, so read anything needed before calling SeesEnd. 0 is
      // an orderly end, -1 a reset.
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return true;
    }
  }

  // --- UDP ---
  static RawSocket Udp(const std::string& address = "127.0.0.1", uint16_t port = 0) {
    RawSocket s(::socket(AF_INET, SOCK_DGRAM, 0));
    int one = 1;
    setsockopt(s.fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = LoopbackAddress(address, port);
    if (::bind(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) s.Close();
    return s;
  }
  bool SendTo(const std::vector<uint8_t>& bytes, uint16_t port, const std::string& to = "127.0.0.1") {
    sockaddr_in a = LoopbackAddress(to, port);
    return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
           static_cast<ssize_t>(bytes.size());
  }
  std::optional<std::vector<uint8_t>> ReceiveDatagram(int timeoutMs = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return std::nullopt;
    // Larger than any IPv4 UDP payload (65507 bytes), so nothing is cut off. An empty datagram
    // yields an empty vector, distinct from nullopt.
    std::vector<uint8_t> bytes(65536);
    ssize_t n = ::recv(fd_, bytes.data(), bytes.size(), 0);
    if (n < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(n));
    return bytes;
  }

 private:
  int fd_ = -1;
};

// Repeats `step` until `done` holds or `timeoutMs` of wall time pass; true when it held.
template <class Step, class Done>
bool StepUntil(Step step, Done done, int timeoutMs = 3000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Testing `done` before the deadline means a condition met by the last step still counts, and no
  // step runs if it already holds.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testsupport
