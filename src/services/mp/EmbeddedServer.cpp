/*
 * Runs the server core and router in process and links them to clients through in-memory queues
 * instead of sockets. A transport attaches for an id, queues frame bodies for the server and
 * collects events by polling. Each poll steps the whole server, so one client's poll also moves
 * the frames of every other client that shares it.
 */
#include "services/mp/EmbeddedServer.h"

namespace vantor::services::mp {

EmbeddedServer::EmbeddedServer(ServerLimits limits, ServerCore::Clock clock,
                               std::shared_ptr<cloud::CloudCore> cloud)
    : core_(std::move(limits), std::move(clock)), router_(core_, std::move(cloud)) {}

// Ids start at 1, which leaves 0 free to mean "not attached" in the transport. The router hears of
// the link only at the next step.
ConnId EmbeddedServer::Attach() {
  const ConnId id = ++nextId_;
  links_[id];
  opening_.push_back(id);
  return id;
}

// Only marks the link, so frames queued before the close still reach the router in the next step.
void EmbeddedServer::Detach(ConnId id) {
  auto it = links_.find(id);
  if (it == links_.end()) return;
  it->second.closed = true;
  closing_.push_back(id);
}

void EmbeddedServer::Step() {
  for (ConnId id : opening_) {
    auto it = links_.find(id);
    if (it == links_.end() || it->second.closed) continue;
    it->second.open = true;
    router_.Connect(id);
    it->second.toClient.push_back({TransportEvent::Kind::Connected, {}});
  }
  opening_.clear();
  for (auto& [id, link] : links_) {
    if (!link.open) continue;
    while (!link.toServer.empty()) {
      const std::string body = std::move(link.toServer.front());
      link.toServer.pop_front();
      router_.Receive(id, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
    }
  }
  for (ConnId id : closing_) {
    router_.Disconnected(id);
    links_.erase(id);
  }
  closing_.clear();
  core_.Tick();
  router_.TakeCloudReplies();
  for (ConnId id : core_.TakeReady()) {
    auto it = links_.find(id);
    std::string bytes;
    const bool close = core_.Drain(id, bytes);
    // The core's output is drained even when the link is gone, and is then discarded.
    if (it == links_.end()) continue;
    FrameSplitter splitter;
    splitter.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string body, error;
    while (splitter.Next(body, error) && !body.empty())
      it->second.toClient.push_back({TransportEvent::Kind::Frame, body});
    if (close) {
      // The link stays in the map so that the client can still poll this event; it is erased after
      // the client detaches.
      it->second.toClient.push_back({TransportEvent::Kind::Closed, "closed by the server"});
      it->second.open = false;
      router_.Disconnected(id);
    }
  }
}

EmbeddedTransport::EmbeddedTransport(std::shared_ptr<EmbeddedServer> server)
    : server_(std::move(server)) {}

EmbeddedTransport::~EmbeddedTransport() { Close(); }

void EmbeddedTransport::Open() {
  Close();
  id_ = server_->Attach();
}

void EmbeddedTransport::Send(std::string frame) {
  auto it = server_->links_.find(id_);
  // The length header is cut off because the router takes bare bodies, so a frame with no body is
  // ignored.
  if (it == server_->links_.end() || it->second.closed || frame.size() <= kFrameHeaderBytes) return;
  it->second.toServer.push_back(frame.substr(kFrameHeaderBytes));
}

std::vector<TransportEvent> EmbeddedTransport::Poll() {
  server_->Step();
  auto it = server_->links_.find(id_);
  if (it == server_->links_.end()) return {};
  std::vector<TransportEvent> out;
  out.swap(it->second.toClient);
  return out;
}

void EmbeddedTransport::Close() {
  if (id_ == 0) return;
  server_->Detach(id_);
  id_ = 0;
}

}  // namespace vantor::services::mp
