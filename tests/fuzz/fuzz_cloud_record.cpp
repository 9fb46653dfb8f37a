// Feeds arbitrary bytes to the parsers of the records the game reads from the cloud's JSON: the
// player record, one friend entry, a whole friend list and a friend-battle invitation. Whatever
// parses must write back to JSON that parses to the same record, and that JSON must write back
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "frontend/CloudRules.h"
#include "frontend/FriendCloudRecord.h"
#include "frontend/InvitationCloudRecord.h"
#include "frontend/PlayerCloudRecord.h"

namespace {

template <class Parse, class Write>
void RoundTrip(std::string_view input, Parse parse, Write write) {
  const auto record = parse(input);
  if (!record) return;
  const std::string written = write(*record);
  const auto again = parse(written);
  if (!again || write(*again) != written) std::abort();
}

std::string ListJson(const vantor::FriendList& list) {
  std::string out = "{";
  for (const vantor::QVFriend& entry : list.entries) {
    if (out.size() > 1) out += ',';
    out += nlohmann::json(entry.friendID).dump() + ':' + vantor::FriendRecordJson(entry);
  }
  return out + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RoundTrip(input, vantor::ParsePlayerRecord, vantor::PlayerRecordJson);
  RoundTrip(input, vantor::ParseFriendRecord, vantor::FriendRecordJson);
  RoundTrip(input, vantor::ParseFriendList, ListJson);
  RoundTrip(input, vantor::ParseInvitationRecord, vantor::InvitationRecordJson);
  if (const auto list = vantor::ParseFriendList(input))
    for (const vantor::QVFriend& entry : list->entries)
      if (!vantor::IsAccountId(entry.friendID)) std::abort();
  return 0;
}
