#pragma once
// Internal to the socket layer: the shared state of a TcpStream, used by the listener and the
// connect operation that make streams.
#include <array>
#include <deque>
#include <mutex>

#include "engine/net/IoContext.h"
#include "engine/net/TcpStream.h"

namespace engine::net {

struct TcpStream::Impl : std::enable_shared_from_this<TcpStream::Impl> {
  static constexpr size_t kReadAhead = 64 * 1024;

  explicit Impl(asio::ip::tcp::socket s);
  // Starts the background read; called once the stream is handed out.
  void Start();

  // Network thread.
  void ReadMore();
  void WriteNext();

  asio::ip::tcp::socket socket;
  std::string remoteAddress;
  uint16_t remotePort = 0;
  uint16_t localPort = 0;

  mutable std::mutex mutex;
  std::deque<uint8_t> received;
  bool readPaused = false;
  bool endOfStream = false;
  bool closed = false;
  std::string failure;
  std::deque<std::vector<uint8_t>> writes;
  size_t queued = 0;
  size_t writeLimit = TcpStream::kDefaultWriteLimit;
  bool writing = false;
  std::array<uint8_t, 4096> chunk{};
};

}  // namespace engine::net
