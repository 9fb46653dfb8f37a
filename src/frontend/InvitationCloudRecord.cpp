/*
 * Turns invitations into JSON text and back, and judges their age. Parsing fills a default record
 * member by member and then checks the record as a whole, so a caller gets either a complete,
 * consistent invitation or none. Writing does no such checks, so it can put out a record that the
 * parser would refuse.
 */
#include "frontend/InvitationCloudRecord.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "frontend/CloudRules.h"

namespace vantor {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Counted in bytes, so a name in a multi-byte script reaches the limit with fewer characters.
constexpr size_t kMaxText = 64;
constexpr size_t kMaxJson = 4096;
constexpr int64_t kTicksPerMinute = 600000000;

// On a refusal `out` keeps its old value.
bool ReadText(const OrderedJson& j, std::string& out) {
  if (!j.is_string() || j.get_ref<const std::string&>().size() > kMaxText) return false;
  out = j.get<std::string>();
  return true;
}

bool ReadFlag(const OrderedJson& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool ReadMember(const std::string& key, const OrderedJson& value, QVInvitation& record) {
  if (key == "invitationTime") {
    if (!value.is_number_integer()) return false;
    record.invitationTime = value.get<int64_t>();
    return true;
  }
  if (key == "stageSelected") {
    if (!value.is_number_integer()) return false;
    const auto stage = value.get<int64_t>();
    // Checked while still 64 bits wide: 2147483648 refuses the whole record instead of wrapping to
    // a negative stage.
    if (stage < std::numeric_limits<int>::min() || stage > std::numeric_limits<int>::max()) return false;
    record.stageSelected = static_cast<int>(stage);
    return true;
  }
  if (key == "receiverType") return ReadText(value, record.receiverType);
  if (key == "hostID") return ReadText(value, record.hostID);
  if (key == "guestID") return ReadText(value, record.guestID);
  if (key == "hostUsername") return ReadText(value, record.hostUsername);
  if (key == "guestUsername") return ReadText(value, record.guestUsername);
  if (key == "onlineCode") return ReadText(value, record.onlineCode);
  if (key == "hostReady") return ReadFlag(value, record.hostReady);
  if (key == "guestReady") return ReadFlag(value, record.guestReady);
  if (key == "decline") return ReadFlag(value, record.decline);
  if (key == "inBattle") return ReadFlag(value, record.inBattle);
  return true;
}

}  // namespace

std::string InvitationRecordJson(const QVInvitation& r) {
  OrderedJson j;
  // The ordered JSON type keeps insertion order, so the order of these assignments is the order in
  // the text.
  j["invitationTime"] = r.invitationTime;
  j["receiverType"] = r.receiverType;
  j["hostID"] = r.hostID;
  j["guestID"] = r.guestID;
  j["hostUsername"] = r.hostUsername;
  j["guestUsername"] = r.guestUsername;
  j["hostReady"] = r.hostReady;
  j["guestReady"] = r.guestReady;
  j["onlineCode"] = r.onlineCode;
  j["decline"] = r.decline;
  j["inBattle"] = r.inBattle;
  j["stageSelected"] = r.stageSelected;
  return j.dump();
}

std::optional<QVInvitation> ParseInvitationRecord(std::string_view json) {
  if (json.size() > kMaxJson) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, which is not an object, so the
  // next check refuses it too.
  const OrderedJson j = OrderedJson::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  QVInvitation record;
  for (const auto& [key, value] : j.items())
    if (!ReadMember(key, value, record)) return std::nullopt;
  // A missing receiver type is still "" here and fails; two missing ids fail for being equal.
  if (record.receiverType != kHostCopy && record.receiverType != kGuestCopy) return std::nullopt;
  if (!IsAccountId(record.hostID) || !IsAccountId(record.guestID) || record.hostID == record.guestID)
    return std::nullopt;
  if (!record.onlineCode.empty() && !IsOnlineCode(record.onlineCode)) return std::nullopt;
  return record;
}

bool CheckLastInvitation(int64_t stamp, int64_t now) {
  // In whole ticks: -1 minute < now - stamp < 2 minutes, without the overflow of a far stamp (a
  // stamp before the epoch of the ticks is long stale).
  if (stamp < 0) return false;
  if (stamp > now) return stamp - now < kTicksPerMinute;
  // An age of 119 seconds is 1190000000 ticks and fresh; at 120 seconds it equals the limit and is
  // stale.
  return now - stamp < 2 * kTicksPerMinute;
}

}  // namespace vantor
