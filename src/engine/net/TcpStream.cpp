/*
 * Moves bytes between the game and a connected TCP socket through two queues under one mutex. On
 * the network thread ReadMore() fills the received queue and WriteNext() drains the write queue;
 * Read() and Write() touch just the queues and post work to restart either side. Reading pauses
 * when the game falls behind, and a write queue over its limit closes the link. Closing marks the
 * state at once and leaves the socket work to the network thread.
 */
#include "engine/net/TcpStream.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/net/TcpStreamImpl.h"

namespace engine::net {

TcpStream::Impl::Impl(asio::ip::tcp::socket s) : socket(std::move(s)) {
  asio::error_code ec;
  // The endpoints are copied now, since a closed socket can no longer be asked for them. If the
  // query fails, the members keep their initial values.
  auto remote = socket.remote_endpoint(ec);
  if (!ec) {
    remoteAddress = remote.address().to_string();
    remotePort = remote.port();
  }
  auto local = socket.local_endpoint(ec);
  if (!ec) localPort = local.port();
}

void TcpStream::Impl::Start() {
  asio::post(socket.get_executor(), [self = shared_from_this()] { self->ReadMore(); });
}

// One read runs at a time, because all reads share the chunk buffer: the next is posted after the
// handler has copied the bytes out.
void TcpStream::Impl::ReadMore() {
  socket.async_read_some(asio::buffer(chunk), [self = shared_from_this()](
                                                  const asio::error_code& ec, size_t n) {
    std::lock_guard lock(self->mutex);
    // Close() has already emptied the received queue; late bytes must not fill it again.
    if (self->closed) return;
    if (n > 0) self->received.insert(self->received.end(), self->chunk.begin(), self->chunk.begin() + n);
    if (ec == asio::error::eof) {
      self->endOfStream = true;
      return;
    }
    if (ec) {
      if (self->failure.empty()) self->failure = ec.message();
      return;
    }
    // Past the read-ahead bound the background read waits until the game has read some.
    if (self->received.size() >= kReadAhead) {
      // No read is pending from here on until Read() posts one. Unread data then stays in the
      // system's buffers, and TCP slows the peer down.
      self->readPaused = true;
      return;
    }
    asio::post(self->socket.get_executor(), [self] { self->ReadMore(); });
  });
}

void TcpStream::Impl::WriteNext() {
  // Called with `writing` set; the front buffer stays in the queue until it is written.
  std::vector<uint8_t>* front;
  {
    std::lock_guard lock(mutex);
    if (closed || writes.empty()) {
      writing = false;
      return;
    }
    // The pointer is used after the lock is released. That holds because Write() adds only at the
    // back and the front is removed by the completion handler or after a close.
    front = &writes.front();
  }
  asio::async_write(socket, asio::buffer(*front), [self = shared_from_this()](
                                                       const asio::error_code& ec, size_t) {
    {
      std::lock_guard lock(self->mutex);
      // A close may have emptied the queue while this write was under way.
      if (!self->writes.empty()) {
        self->queued -= self->writes.front().size();
        self->writes.pop_front();
      }
      if (ec) {
        if (self->failure.empty()) self->failure = ec.message();
        self->writing = false;
        // After a failure the remaining buffers are dropped, and Write() refuses new ones.
        self->writes.clear();
        self->queued = 0;
        return;
      }
    }
    // Called outside the block above because WriteNext() takes the same mutex.
    self->WriteNext();
  });
}

size_t TcpStream::available() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->mutex);
  return impl_->received.size();
}

ReadResult TcpStream::Read(std::span<uint8_t> into) {
  ReadResult result;
  if (!impl_) {
    result.status = ReadStatus::Closed;
    return result;
  }
  bool resume = false;
  {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    if (s.closed) {
      result.status = ReadStatus::Closed;
      return result;
    }
    // Buffered bytes come before a failure or end of stream, so the game gets all that arrived
    // before it sees either.
    if (!s.received.empty()) {
      // With room for 100 bytes and 30 received, 30 are copied; the rest of the span is left as it
      // was.
      result.count = std::min(into.size(), s.received.size());
      std::copy_n(s.received.begin(), result.count, into.begin());
      s.received.erase(s.received.begin(), s.received.begin() + static_cast<long>(result.count));
      result.status = ReadStatus::Data;
      // Resuming at half the bound avoids a stop and start on every small read. With a bound of
      // 1000, reading pauses at 1000 or more and resumes at 499 or fewer.
      if (s.readPaused && s.received.size() < Impl::kReadAhead / 2) {
        s.readPaused = false;
        resume = true;
      }
    } else if (!s.failure.empty()) {
      result.status = ReadStatus::Error;
      result.error = s.failure;
    } else if (s.endOfStream) {
      result.status = ReadStatus::EndOfStream;
    }
  }
  if (resume) asio::post(impl_->socket.get_executor(), [self = impl_] { self->ReadMore(); });
  return result;
}

bool TcpStream::Write(std::vector<uint8_t> bytes) {
  if (!impl_) return false;
  bool start = false;
  bool overflow = false;
  {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    if (s.closed || !s.failure.empty()) return false;
    // With a limit of 100 and 80 bytes queued, 20 more are accepted, while 21 close the link.
    if (s.queued + bytes.size() > s.writeLimit) {
      overflow = true;
    } else {
      s.queued += bytes.size();
      s.writes.push_back(std::move(bytes));
      // A write chain is started only when none is running; a running one picks up the new buffer
      // itself.
      if (!s.writing) start = s.writing = true;
    }
  }
  // Handled after the lock is released, since Close() takes the same mutex.
  if (overflow) {
    Log::Warning("net: the peer " + impl_->remoteAddress + " is not reading; write queue full, closing the link");
    {
      std::lock_guard lock(impl_->mutex);
      impl_->failure = "write queue full";
    }
    Close();
    return false;
  }
  if (start) asio::post(impl_->socket.get_executor(), [self = impl_] { self->WriteNext(); });
  return true;
}

size_t TcpStream::queuedBytes() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->mutex);
  return impl_->queued;
}

void TcpStream::SetWriteLimit(size_t bytes) {
  if (!impl_) return;
  std::lock_guard lock(impl_->mutex);
  impl_->writeLimit = bytes;
}

// closer_ gets a deleter that closes the link and holds its own reference to the state. Pending
// handlers hold the Impl but not closer_, so a background read does not count as a user of the
// stream.
TcpStream::TcpStream(std::shared_ptr<Impl> impl)
    : impl_(impl), closer_(nullptr, [impl](void*) { CloseImpl(impl); }) {}

void TcpStream::Close() { CloseImpl(impl_); }

void TcpStream::CloseImpl(const std::shared_ptr<Impl>& impl) {
  if (!impl) return;
  {
    std::lock_guard lock(impl->mutex);
    // A second close, for instance an explicit Close() followed by the deleter's, does nothing.
    if (impl->closed) return;
    impl->closed = true;
    impl->received.clear();
  }
  asio::post(impl->socket.get_executor(), [self = impl] {
    asio::error_code ec;
    self->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    self->socket.close(ec);
    std::lock_guard lock(self->mutex);
    // Cleared here, after the socket is closed, and not above, because a running write still
    // points into the front buffer.
    self->writes.clear();
    self->queued = 0;
  });
}

bool TcpStream::open() const {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  // False from the end of the stream on, even if received bytes are left; Read() still delivers
  // those.
  return !impl_->closed && impl_->failure.empty() && !impl_->endOfStream;
}

const std::string& TcpStream::remoteAddress() const {
  // A reference is returned, so the empty case needs a string that outlives the call.
  static const std::string none;
  return impl_ ? impl_->remoteAddress : none;
}
uint16_t TcpStream::remotePort() const { return impl_ ? impl_->remotePort : 0; }
uint16_t TcpStream::localPort() const { return impl_ ? impl_->localPort : 0; }

}  // namespace engine::net
