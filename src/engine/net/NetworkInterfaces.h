#pragma once
// The machine's network interfaces, in the platform's order, and the own IPv4 address the LAN
// code uses. Both can be overridden (tests, and a run told which address to use), so that nothing
// has to look at the real network.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

struct NetworkInterface {
  std::string name;
  bool up = false;
  bool loopback = false;
  std::vector<std::string> ipv4;  // dotted quads, in the platform's order
};

// The override when one is set, else the real list.
std::vector<NetworkInterface> ListInterfaces();
void SetInterfaceOverride(std::optional<std::vector<NetworkInterface>> interfaces);

// The own address: the override when one is set, else the first IPv4 address of the first
// interface that is up, is not a loopback and has an IPv4 address; `fallback` when there is none.
std::string OwnIPv4Address(std::string_view fallback);
void SetOwnAddressOverride(std::optional<std::string> address);
std::optional<std::string> OwnAddressOverride();
// The local address a socket that asks for `wanted` binds to: `wanted` itself unless it is the
// any-address "0.0.0.0", which a run told its own address narrows to that address.
std::string BindAddressFor(std::string_view wanted);

}  // namespace engine::net
