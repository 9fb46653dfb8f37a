#pragma once
// Internal to the socket layer: the io context the network thread runs. Only engine/net's own
// sources include this header (game code never sees asio).
#include <asio.hpp>
#include <functional>

namespace engine::net::detail {

// The context, with the network thread started if it is not running.
asio::io_context& IoContext();

// Runs `task` on the network thread and waits for it (at most a second), so that a socket closed
// by the game is really closed when the call returns (a port can be bound again at once).
void RunOnNetworkThread(std::function<void()> task);

}  // namespace engine::net::detail
