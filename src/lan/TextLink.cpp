/*
 * Keeps an unframed text link going by polling. Listen and Connect set things up; Step then
 * accepts, settles the pending connect and drains the streams into one shared message queue, which
 * TakeMessage empties from the front. Send writes to the outgoing stream alone, so accepted
 * connections are read but not answered.
 */
#include "lan/TextLink.h"

#include "engine/net/NetworkInterfaces.h"

namespace vantor {

bool TextLink::Listen(int port, std::string* error) {
  // The old listener goes first, so a failed call, one with a bad port included, leaves the link
  // not listening.
  listener_.Close();
  listening_ = false;
  if (port < 0 || port > 65535) {
    if (error) *error = "invalid port " + std::to_string(port);
    return false;
  }
  listening_ = listener_.Listen(engine::net::BindAddressFor("0.0.0.0"), static_cast<uint16_t>(port), error);
  return listening_;
}

bool TextLink::Connect(const std::string& ip, int port, std::string* error) {
  // A connect still under way is dropped, but an established outgoing stream stays until Step
  // replaces it with the new one.
  connect_.Cancel();
  connect_ = {};
  if (port < 0 || port > 65535) {
    if (error) *error = "invalid port " + std::to_string(port);
    return false;
  }
  const std::string bound = engine::net::BindAddressFor("0.0.0.0");
  connect_ = engine::net::TcpConnect::Start(ip, static_cast<uint16_t>(port), kConnectTimeout,
                                            bound == "0.0.0.0" ? std::string() : bound);
  return true;
}

std::vector<std::string> TextLink::Step() {
  std::vector<std::string> failures;
  while (listening_ && listener_.Pending()) {
    engine::net::TcpStream incoming = listener_.Accept();
    if (!incoming) {
      failures.push_back("Error accepting client: the connection was gone before it was accepted");
      continue;
    }
    // The limit is checked after Accept, which has already taken the connection off the listener;
    // with 8 held, a ninth is let go here.
    if (accepted_.size() >= kAcceptedLimit) {
      failures.push_back("Error accepting client: too many connections");
      continue;
    }
    accepted_.push_back(std::move(incoming));
  }
  if (connect_.valid()) {
    using State = engine::net::TcpConnect::State;
    switch (connect_.state()) {
      case State::Pending: break;
      case State::Connected:
        outgoing_ = connect_.TakeStream();
        connect_ = {};
        break;
      case State::Failed:
        failures.push_back("Failed to connect to server: " + connect_.error());
        connect_.Cancel();
        connect_ = {};
        break;
      case State::TimedOut:
        failures.push_back("Failed to connect to server: connection timed out");
        connect_.Cancel();
        connect_ = {};
        break;
    }
  }
  // The index moves on only when nothing was erased, since erase shifts the next stream into slot
  // i.
  for (size_t i = 0; i < accepted_.size();) {
    if (Drain(accepted_[i])) {
      ++i;
      continue;
    }
    accepted_[i].Close();
    accepted_.erase(accepted_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (outgoing_ && !Drain(outgoing_)) {
    outgoing_.Close();
    outgoing_ = {};
  }
  return failures;
}

bool TextLink::Drain(engine::net::TcpStream& stream) {
  for (int reads = 0; reads < kReadsPerStep; ++reads) {
    engine::net::ReadResult read = stream.Read(buffer_);
    switch (read.status) {
      case engine::net::ReadStatus::Data:
        messages_.emplace_back(reinterpret_cast<const char*>(buffer_.data()), read.count);
        // A 257th text pushes out the oldest, so at most 256 wait.
        if (messages_.size() > kQueueLimit) messages_.pop_front();
        continue;
      case engine::net::ReadStatus::Nothing: return stream.open();
      default: return false;
    }
  }
  // The read budget is used up but the stream has not ended: after 64 reads, at most 65536 bytes,
  // the rest waits for the next Step.
  return true;
}

std::optional<std::string> TextLink::TakeMessage() {
  if (messages_.empty()) return std::nullopt;
  std::string text = std::move(messages_.front());
  messages_.pop_front();
  return text;
}

bool TextLink::Send(const std::string& text) {
  if (!outgoing_ || !outgoing_.open()) return false;
  return outgoing_.Write(std::vector<uint8_t>(text.begin(), text.end()));
}

// Texts already queued are kept and can still be taken afterwards.
void TextLink::Close() {
  connect_.Cancel();
  connect_ = {};
  if (outgoing_) outgoing_.Close();
  outgoing_ = {};
  for (engine::net::TcpStream& stream : accepted_) stream.Close();
  accepted_.clear();
  listener_.Close();
  listening_ = false;
}

}  // namespace vantor
