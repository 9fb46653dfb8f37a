/*
 * Decides whether a numeric address may be contacted. Parse turns text into prefix ranges over
 * 16-byte addresses, and Allows compares an address with them bit by bit. One process-wide list
 * sits behind a mutex, filled from the environment on first use or replaced by SetCurrent and
 * Reload. CheckDestination asks that list and logs each refusal.
 */
#include "engine/net/AllowList.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::net {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

// Empty means the environment has not been read yet. Hold CurrentMutex while using the returned
// reference.
std::optional<AllowList>& CurrentSlot() {
  static std::optional<AllowList> current;
  return current;
}

AllowList FromEnvironment() {
  const char* value = std::getenv(AllowList::kVariable);
  if (value == nullptr || *value == '\0') return AllowList{};
  std::string error;
  AllowList list = AllowList::Parse(value, &error);
  if (!error.empty())
    Log::Error(std::string("net: ") + AllowList::kVariable + " has an unreadable range \"" + error +
               "\"; every destination is refused");
  return list;
}

}  // namespace

// Takes host byte order: 0x0a000001 fills the last four bytes with 10, 0, 0, 1.
AddressBytes AddressFromIPv4(uint32_t hostOrder) {
  AddressBytes bytes{};
  bytes[10] = 0xff;
  bytes[11] = 0xff;
  bytes[12] = static_cast<uint8_t>(hostOrder >> 24);
  bytes[13] = static_cast<uint8_t>(hostOrder >> 16);
  bytes[14] = static_cast<uint8_t>(hostOrder >> 8);
  bytes[15] = static_cast<uint8_t>(hostOrder);
  return bytes;
}

std::optional<AddressBytes> ParseAddress(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  // inet_pton needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  in_addr v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4) == 1) return AddressFromIPv4(ntohl(v4.s_addr));
  in6_addr v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1) {
    AddressBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = v6.s6_addr[i];
    return bytes;
  }
  return std::nullopt;
}

AllowList AllowList::Parse(std::string_view text, std::string* error) {
  AllowList list;
  // Set before any range is read, so text holding only commas or blanks gives a list that refuses
  // everything.
  list.restricted_ = true;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.empty()) continue;

    std::string_view addressText = item;
    std::optional<int> bits;
    if (size_t slash = item.find('/'); slash != std::string_view::npos) {
      addressText = item.substr(0, slash);
      std::string_view bitsText = item.substr(slash + 1);
      int value = 0;
      bool digits = !bitsText.empty() && bitsText.size() <= 3;
      for (char c : bitsText) {
        if (c < '0' || c > '9') digits = false;
        else value = value * 10 + (c - '0');
      }
      // No slash leaves bits empty, meaning full width; -1 marks an unreadable length, which the
      // range check below rejects.
      if (digits) bits = value;
      else bits = -1;
    }
    std::optional<AddressBytes> address = ParseAddress(addressText);
    // Judged by the spelling: an IPv4-mapped address written with colons takes a length out of
    // 128.
    bool isV4 = address && addressText.find(':') == std::string_view::npos;
    int maxBits = isV4 ? 32 : 128;
    int prefixBits = bits.value_or(maxBits);
    if (!address || prefixBits < 0 || prefixBits > maxBits) {
      if (error) *error = std::string(item);
      list.ranges_.clear();  // refuse everything
      return list;
    }
    list.ranges_.push_back({*address, isV4 ? prefixBits + 96 : prefixBits});
  }
  return list;
}

bool AllowList::Allows(const AddressBytes& address) const {
  if (!restricted_) return true;
  for (const Range& range : ranges_) {
    // Whole bytes are compared first, then the leftover bits. A /12 IPv4 range holds 108 bits: 13
    // full bytes and 4 more, giving mask 0xf0. At 128 bits rest is 0, which keeps the index from
    // reaching 16.
    int full = range.bits / 8;
    int rest = range.bits % 8;
    bool match = true;
    for (int i = 0; i < full && match; ++i) match = address[i] == range.prefix[i];
    if (match && rest != 0) {
      uint8_t mask = static_cast<uint8_t>(0xff << (8 - rest));
      match = (address[full] & mask) == (range.prefix[full] & mask);
    }
    if (match) return true;
  }
  return false;
}

// An open list accepts the text without parsing it; a restricted one refuses whatever ParseAddress
// cannot read, host names included.
bool AllowList::Allows(std::string_view address) const {
  if (!restricted_) return true;
  std::optional<AddressBytes> bytes = ParseAddress(address);
  return bytes && Allows(*bytes);
}

// Returns a copy, so the caller can use it after the lock is released. The first call runs
// FromEnvironment under the lock, so nothing reached from there may call back in: the mutex is not
// recursive.
AllowList AllowList::Current() {
  std::lock_guard lock(CurrentMutex());
  std::optional<AllowList>& slot = CurrentSlot();
  if (!slot) slot = FromEnvironment();
  return *slot;
}

void AllowList::SetCurrent(AllowList list) {
  std::lock_guard lock(CurrentMutex());
  CurrentSlot() = std::move(list);
}

// The environment is read before SetCurrent takes the lock.
void AllowList::Reload() { SetCurrent(FromEnvironment()); }

// The port appears in the log message but plays no part in the decision.
bool CheckDestination(std::string_view address, uint16_t port, std::string_view what) {
  if (AllowList::Current().Allows(address)) return true;
  Log::Warning("net: " + std::string(what) + " to " + std::string(address) + ":" +
               std::to_string(port) + " refused: outside " + AllowList::kVariable);
  return false;
}

}  // namespace engine::net
