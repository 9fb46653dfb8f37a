#pragma once
// The destination allow-list: a set of address ranges every outgoing connect and send is checked
// against. The process-wide list comes from the environment variable VANTOR_NET_ALLOW, a
// comma-separated list of ranges in prefix notation ("127.0.0.0/8,10.200.0.0/16", "::1/128"; a
// bare address is a range of one). When the variable is unset or empty every destination is
// allowed; when it names a range that cannot be read, every destination is refused, so a typo
// never opens the network to a test. Tests set it so that nothing they do can reach the machine's
// real network.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

// An IPv4 or IPv6 address as 16 bytes; IPv4 addresses are held in their IPv4-mapped form
// (::ffff:a.b.c.d), so one range type covers both families.
using AddressBytes = std::array<uint8_t, 16>;

// Reads a numeric IPv4 or IPv6 address ("192.168.1.7", "::1"); no name lookup.
std::optional<AddressBytes> ParseAddress(std::string_view text);
AddressBytes AddressFromIPv4(uint32_t hostOrder);

class AllowList {
 public:
  static constexpr const char* kVariable = "VANTOR_NET_ALLOW";

  // An open list: every destination allowed.
  AllowList() = default;

  // Parses a comma-separated list of ranges. On a range that cannot be read the result refuses
  // everything and `error` (when given) names the bad range.
  static AllowList Parse(std::string_view text, std::string* error = nullptr);

  bool Allows(const AddressBytes& address) const;
  bool Allows(std::string_view address) const;
  // True when the list limits anything (the variable was set).
  bool restricted() const { return restricted_; }

  // The process-wide list, read from the environment on first use.
  static AllowList Current();
  // Replaces the process-wide list (tests); Reload() reads the environment again.
  static void SetCurrent(AllowList list);
  static void Reload();

 private:
  struct Range {
    AddressBytes prefix{};
    int bits = 0;
  };
  bool restricted_ = false;
  std::vector<Range> ranges_;
};

// The check every connect and send makes: true when `address` (numeric) is allowed by the
// process-wide list; otherwise logs a warning naming what was refused ("connect", "send") and the
// destination, and returns false.
bool CheckDestination(std::string_view address, uint16_t port, std::string_view what);

}  // namespace engine::net
