/*
 * Turns friend entries into JSON text and back, refusing whatever does not fit. Reading goes
 * through two steps: the text's size and syntax, then the type and length of the known members.
 * The list reader drops a bad member and counts it, so one damaged entry does not cost the owner
 * the rest.
 */
#include "frontend/FriendCloudRecord.h"

#include <nlohmann/json.hpp>

#include "frontend/CloudRules.h"

namespace vantor {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr size_t kMaxEntryText = 64;
constexpr size_t kMaxListJson = 64 * 1024;

bool ReadText(const OrderedJson& j, std::string& out) {
  if (!j.is_string() || j.get_ref<const std::string&>().size() > kMaxEntryText) return false;
  out = j.get<std::string>();
  return true;
}

// One known member of a wrong type rejects the whole entry, since a default in its place would
// look like stored data.
std::optional<QVFriend> FromJson(const OrderedJson& j) {
  if (!j.is_object()) return std::nullopt;
  QVFriend entry;
  for (const auto& [key, value] : j.items()) {
    bool ok = true;
    if (key == "username")
      ok = ReadText(value, entry.username);
    else if (key == "friendID")
      ok = ReadText(value, entry.friendID);
    else if (key == "accepted") {
      ok = value.is_boolean();
      if (ok) entry.accepted = value.get<bool>();
    }
    if (!ok) return std::nullopt;
  }
  return entry;
}

OrderedJson Parse(std::string_view text) {
  // Oversized text gives null and bad syntax a discarded value; neither is an object, so the
  // callers return none without an exception.
  if (text.size() > kMaxListJson) return OrderedJson();
  return OrderedJson::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace

std::string FriendRecordJson(const QVFriend& entry) {
  OrderedJson j;
  j["username"] = entry.username;
  j["friendID"] = entry.friendID;
  j["accepted"] = entry.accepted;
  return j.dump();
}

std::optional<QVFriend> ParseFriendRecord(std::string_view json) { return FromJson(Parse(json)); }

std::optional<FriendList> ParseFriendList(std::string_view json) {
  const OrderedJson j = Parse(json);
  if (!j.is_object()) return std::nullopt;
  FriendList list;
  for (const auto& [key, value] : j.items()) {
    std::optional<QVFriend> entry = FromJson(value);
    if (entry && IsAccountId(key) && entry->friendID == key)
      list.entries.push_back(std::move(*entry));
    else
      ++list.skipped;
  }
  return list;
}

}  // namespace vantor
