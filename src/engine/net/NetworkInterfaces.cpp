/*
 * Lists the machine's network interfaces with their IPv4 addresses and picks the address this
 * machine uses for itself. Two optional overrides, one for the list and one for the own address,
 * sit behind one mutex. Readers look at the override first and query the system when it is unset.
 * The lock is released before the system query.
 */
#include "engine/net/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>

namespace engine::net {

namespace {

struct Overrides {
  std::mutex mutex;
  // Unset means the system is asked. A set but empty list counts as an override too: the machine
  // then appears to have no interfaces.
  std::optional<std::vector<NetworkInterface>> interfaces;
  std::optional<std::string> ownAddress;
};

Overrides& State() {
  static Overrides overrides;
  return overrides;
}

std::vector<NetworkInterface> RealInterfaces() {
  std::vector<NetworkInterface> list;
  // The system list has one entry per address, so an interface can come up several times. Entries
  // are merged by name: one link-layer and two IPv4 entries for the same name give one
  // NetworkInterface with two ipv4 strings.
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return list;
  for (ifaddrs* entry = all; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr) continue;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const NetworkInterface& i) { return i.name == entry->ifa_name; });
    // The interface is added whatever its address family, so one without IPv4 is still listed,
    // with ipv4 empty.
    if (it == list.end()) {
      NetworkInterface added;
      added.name = entry->ifa_name;
      added.up = (entry->ifa_flags & IFF_UP) != 0;
      added.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
      list.push_back(std::move(added));
      // push_back may move the vector's storage, so the iterator is taken anew.
      it = list.end() - 1;
    }
    if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) it->ipv4.emplace_back(text);
    }
  }
  freeifaddrs(all);
  return list;
}

}  // namespace

std::vector<NetworkInterface> ListInterfaces() {
  {
    std::lock_guard lock(State().mutex);
    if (State().interfaces) return *State().interfaces;
  }
  return RealInterfaces();
}

void SetInterfaceOverride(std::optional<std::vector<NetworkInterface>> interfaces) {
  std::lock_guard lock(State().mutex);
  State().interfaces = std::move(interfaces);
}

std::string OwnIPv4Address(std::string_view fallback) {
  {
    // The lock must end before ListInterfaces() below, which takes the same non-recursive mutex.
    std::lock_guard lock(State().mutex);
    if (State().ownAddress) return *State().ownAddress;
  }
  for (const NetworkInterface& i : ListInterfaces())
    if (i.up && !i.loopback && !i.ipv4.empty()) return i.ipv4.front();
  return std::string(fallback);
}

void SetOwnAddressOverride(std::optional<std::string> address) {
  std::lock_guard lock(State().mutex);
  State().ownAddress = std::move(address);
}

std::optional<std::string> OwnAddressOverride() {
  std::lock_guard lock(State().mutex);
  return State().ownAddress;
}

std::string BindAddressFor(std::string_view wanted) {
  if (wanted != "0.0.0.0") return std::string(wanted);
  // Asks for the override alone, not OwnIPv4Address(): without an override the any-address stays,
  // and no interface found on the machine narrows it.
  return OwnAddressOverride().value_or(std::string(wanted));
}

}  // namespace engine::net
