#pragma once
// How a service client's frames reach a server: the in-process server (EmbeddedServer.h) or a
// TLS connection to `vantor-server` (TlsTransport.h). A transport is driven from the main thread:
// `Send` only queues, and what happened since the last look comes out of `Poll`, so an answer is
// never seen inside the call that asked for it.
#include <cstddef>
#include <string>
#include <vector>

namespace vantor::services::mp {

struct TransportEvent {
  enum class Kind {
    Connected,  // the link is up; frames may flow
    Frame,      // `data` holds one frame body
    Failed,     // the link could not be made; `data` says why
    Timeout,    // the link could not be made in time
    Closed,     // the link went down; `data` says why
  };
  Kind kind;
  std::string data;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Starts connecting; the outcome comes out of Poll.
  virtual void Open() = 0;
  // Queues one whole frame (length header included).
  virtual void Send(std::string frame) = 0;
  virtual std::vector<TransportEvent> Poll() = 0;
  // Bytes queued and not yet written to the link (0 for a link that never backs up).
  virtual size_t QueuedBytes() const { return 0; }
  // Closes after the frames already queued; no event follows.
  virtual void Close() = 0;
};

}  // namespace vantor::services::mp
