#pragma once
// A connected IPv4 TCP stream. Reading and writing never block the caller: a background read
// keeps the bytes that arrive (up to a bound, then the peer is held back by TCP's own flow
// control), and writes are queued whole and sent in order by the network thread. A write queue
// that grows past its bound closes the stream, so a peer that stops reading never stalls a frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

enum class ReadStatus {
  Data,         // bytes were copied
  Nothing,      // no bytes waiting
  EndOfStream,  // the peer closed its side and every byte has been read
  Error,        // the stream failed (reset, write failure); see error
  Closed,       // closed on this side
};

struct ReadResult {
  ReadStatus status = ReadStatus::Nothing;
  size_t count = 0;
  std::string error;
};

class TcpStream {
 public:
  static constexpr size_t kDefaultWriteLimit = 256 * 1024;

  TcpStream() = default;
  bool valid() const { return impl_ != nullptr; }
  explicit operator bool() const { return valid(); }

  // Bytes received and not read yet.
  size_t available() const;
  // Copies at most `into.size()` waiting bytes; reports the end of the stream or a failure once
  // every received byte has been read.
  ReadResult Read(std::span<uint8_t> into);
  // Queues `bytes` to be written in one piece after everything queued before. False when the
  // stream is closed or failed; a queue past the write limit closes the stream (and logs).
  bool Write(std::vector<uint8_t> bytes);
  size_t queuedBytes() const;
  void SetWriteLimit(size_t bytes);
  void Close();
  bool open() const;

  const std::string& remoteAddress() const;
  uint16_t remotePort() const;
  uint16_t localPort() const;

  struct Impl;
  explicit TcpStream(std::shared_ptr<Impl> impl);

 private:
  static void CloseImpl(const std::shared_ptr<Impl>& impl);
  std::shared_ptr<Impl> impl_;
  // Shared by the copies of a stream: the last one to go closes the connection (the background
  // read would keep it open otherwise).
  std::shared_ptr<void> closer_;
};

}  // namespace engine::net
