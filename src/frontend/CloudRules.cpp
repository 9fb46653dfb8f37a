/*
 * Builds the access table for the cloud tree: for each path pattern, which ids it accepts, who may
 * read or write there, and what a written value must look like. The plain format checks at the top
 * feed both the row filters and the value checks, and small predicates on the rule context are
 * combined into the rows at the end. The write functions judge the writer and the state already
 * stored, while the validators judge the new JSON. Validators dereference the new value without a
 * test, so they need a write that carries one. Root() reads are checked against stored data,
 * NewRoot() reads against the tree as the update would leave it, which lets two entries of one
 * update vouch for each other.
 */
#include "frontend/CloudRules.h"

#include <cmath>
#include <limits>
#include <set>

#include "core/GameMode.h"
#include "services/mp/Protocol.h"

namespace vantor {

using services::cloud::Json;
using services::cloud::Rule;
using services::cloud::RuleContext;
using services::cloud::Rules;

// Letters and digits only, so an id joined into a path such as "users/" + id cannot add a segment.
// The length of 28 also keeps account ids apart from the 32-character device ids, which share the
// "users" node.
bool IsAccountId(std::string_view id) {
  if (id.size() != 28) return false;
  for (const char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Exactly 32 hexadecimal digits in either case. A device id can therefore never pass IsAccountId,
// and the "users/$uid" and "users/$dev" rows never claim the same key.
bool IsDeviceId(std::string_view id) {
  if (id.size() != 32) return false;
  for (const char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Four digits, a dash, then 1 to 16 letters, digits, '_' or '-'. "1234-a" is the shortest form
// that passes.
bool IsOnlineCode(std::string_view code) {
  // The size test has to come first, because it is what makes code[4] and the loop over the first
  // four characters valid for short input.
  if (code.size() < 6 || code.size() > 21 || code[4] != '-') return false;
  for (size_t i = 0; i < 4; ++i)
    if (!std::isdigit(static_cast<unsigned char>(code[i]))) return false;
  for (size_t i = 5; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (!std::isalnum(c) && c != '_' && c != '-') return false;
  }
  return true;
}

// At most 8 code points, not bytes. The name becomes a key under "usernames/", so a slash would
// split the path; the other listed signs and control characters are refused too.
bool IsUserName(std::string_view name) {
  // The code point count below only means something for well-formed UTF-8, so malformed text is
  // turned away first.
  if (name.empty() || !services::mp::IsValidUtf8(name)) return false;
  size_t points = 0;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || std::string_view("/\\.#$[]").find(ch) != std::string_view::npos) return false;
    // Continuation bytes have the form 10xxxxxx and add nothing. "é" is 0xC3 0xA9: the first byte
    // adds 1 and the second 0, so it counts as one point.
    points += (c & 0xc0) != 0x80;
  }
  return points <= 8;
}

namespace {

// 600,000,000 ticks a minute is 10,000,000 a second, so one tick is 100 ns. nowTicks and the
// invitation stamps must both use this unit.
constexpr int64_t kTicksPerMinute = 600000000;

// The limit counts bytes, so text outside ASCII reaches it with fewer characters.
bool IsString(const Json& j, size_t maxBytes) { return j.is_string() && j.get_ref<const std::string&>().size() <= maxBytes; }
bool IsFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }
bool IsInt64(const Json& j) { return j.is_number_integer(); }
// The range is tested on the 64-bit value, before any narrowing. A number stored as a
// floating-point value, such as 3.0, does not pass.
bool IsInt32(const Json& j) {
  if (!j.is_number_integer()) return false;
  const auto v = j.get<int64_t>();
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}
// An absent node and a node that is not a string both count as unequal, so callers can pass the
// result of a tree read straight in.
bool Equals(const std::optional<Json>& j, const std::string& text) { return j && j->is_string() && *j == text; }
bool IsTrue(const std::optional<Json>& j) { return j && j->is_boolean() && j->get<bool>(); }

// An object with exactly the given keys, each passing its check.
bool HasOnly(const Json& j, const std::vector<std::pair<std::string, bool (*)(const Json&)>>& fields,
             bool allRequired) {
  // With allRequired false, missing keys are fine and even an empty object passes.
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const auto& [name, check] : fields)
      if (name == key) known = check(value);
    if (!known) return false;
  }
  if (allRequired)
    for (const auto& [name, check] : fields)
      if (!j.contains(name)) return false;
  return true;
}

// These names are the full set of accepted keys. A character added to the game has to be added
// here as well, or a record that carries its key is refused as a whole.
const std::vector<std::string> kCharacterFlags = {"aura", "eliot", "ren", "rina", "dante", "agata", "raven", "maya"};
const std::vector<std::string> kStageFlags = {"stage1", "stage2", "stage3", "stage4", "stage5", "stage6", "stage7"};

// Names may be missing, but a key outside the list or a value that is not a 32-bit integer fails
// the whole object.
bool IsFlags(const Json& j, const std::vector<std::string>& names) {
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items())
    if (std::find(names.begin(), names.end(), key) == names.end() || !IsInt32(value)) return false;
  return true;
}
bool IsCharacterFlags(const Json& j) { return IsFlags(j, kCharacterFlags); }
bool IsStageFlags(const Json& j) { return IsFlags(j, kStageFlags); }
bool IsGameModeText(const Json& j) { return j.is_string() && GameModeFromName(j.get<std::string>()).has_value(); }
// A whole record written before any mode was published holds "" (unset strings are written so).
bool IsGameModeTextOrEmpty(const Json& j) { return j == "" || IsGameModeText(j); }
bool IsStamp(const Json& j) { return IsInt64(j) && j.get<int64_t>() >= 0; }
bool IsShortText(const Json& j) { return IsString(j, 64); }
bool IsNonNegative(const Json& j) { return IsFiniteNumber(j) && j.get<double>() >= 0; }
bool IsCodeText(const Json& j) { return j.is_string() && IsOnlineCode(j.get<std::string>()); }
bool IsCodeOrEmpty(const Json& j) { return j.is_string() && (j == "" || IsOnlineCode(j.get<std::string>())); }
bool IsBool(const Json& j) { return j.is_boolean(); }

// u's own entry about a is accepted.
bool FriendOf(const RuleContext& ctx, const std::string& u, const std::string& a) {
  // The relation has a direction: u's list decides. After a sends u a request, a's own entry is
  // accepted while u's is not, so FriendOf(a, u) holds and FriendOf(u, a) does not until u
  // accepts.
  return IsTrue(ctx.Root("qvFriends/" + u + "/friends/" + a + "/accepted"));
}
bool Mutual(const RuleContext& ctx, const std::string& u, const std::string& a) {
  return FriendOf(ctx, u, a) && FriendOf(ctx, a, u);
}
// A verified account writes.
bool Verified(const RuleContext& ctx) { return ctx.auth && ctx.verified; }
bool SignedIn(const RuleContext& ctx) { return ctx.auth.has_value(); }
// Reads the stored tree, so a record that is only being created in the same update does not count
// yet.
bool OwnRecordExists(const RuleContext& ctx, const std::string& uid) {
  return Equals(ctx.Root("users/" + uid + "/userID"), uid);
}
// A value owner writes to a child of an existing own record.
bool OwnFieldWrite(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  // Asking for new data means a single field cannot be removed, and asking for the stored record
  // means a field write, such as a heartbeat stamp, cannot bring a partial record into being.
  return Verified(ctx) && ctx.IsAuth(uid) && ctx.newData && OwnRecordExists(ctx, uid);
}
bool OwnerOrFriendReads(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  // The owner's entry about the reader has to be accepted, so the owner decides who sees the
  // value; the reader's own list is not consulted.
  return ctx.IsAuth(uid) || (ctx.auth && FriendOf(ctx, uid, *ctx.auth));
}
bool OwnerReads(const RuleContext& ctx) { return ctx.IsAuth(ctx.Var("$uid")); }
// The user name as claimed: "" or a name that maps to the account in the updated tree.
bool ClaimedName(const RuleContext& ctx, const Json& name, const std::string& uid) {
  if (!name.is_string()) return false;
  const auto& text = name.get_ref<const std::string&>();
  if (text.empty()) return true;
  // Looks in the updated tree, so the claim under "usernames" and the name in the record can be
  // written together in one update.
  return IsUserName(text) && Equals(ctx.NewRoot("usernames/" + text), uid);
}
// Accepts a stamp under 2 minutes old and tolerates one less than 1 minute ahead of this clock. A
// stamp 1,200,000,000 ticks old gives exactly 2 and is stale; one 600,000,000 ticks ahead gives
// exactly -1 and fails too.
bool Fresh(const RuleContext& ctx, const Json& stamp) {
  if (!IsInt64(stamp)) return false;
  const double minutes = static_cast<double>(ctx.nowTicks - stamp.get<int64_t>()) / kTicksPerMinute;
  return minutes > -1 && minutes < 2;
}

// Checks a whole player record. Fields may be left out except "userID", which has to equal the key
// the record is stored under, since OwnRecordExists later relies on that match.
bool ValidPlayer(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  const Json& j = *ctx.newData;
  static const std::vector<std::pair<std::string, bool (*)(const Json&)>> fields = {
      {"userID", IsShortText},     {"lastSessionDate", IsStamp}, {"lastDevice", IsShortText},
      {"playedTime", IsNonNegative}, {"username", IsShortText},  {"crystals", IsFiniteNumber},
      {"trophies", IsFiniteNumber}, {"survivalRecord", IsFiniteNumber},
      {"characters", IsCharacterFlags}, {"stages", IsStageFlags}, {"playingMode", IsGameModeTextOrEmpty},
      {"onlineCode", IsCodeOrEmpty}};
  // contains() is asked first so that a missing "userID" becomes an empty optional, which Equals
  // refuses, instead of a lookup of an absent key.
  if (!HasOnly(j, fields, false) || !Equals(j.contains("userID") ? std::optional<Json>(j["userID"]) : std::nullopt, uid))
    return false;
  return !j.contains("username") || ClaimedName(ctx, j["username"], uid);
}

// Has to stay in step with kOwnFields: a name listed there without a branch here falls through to
// false, and a branch for an unlisted name is not reached through the "$field" row.
bool ValidField(const RuleContext& ctx) {
  const std::string& field = ctx.Var("$field");
  const Json& j = *ctx.newData;
  // The only accepted value is the id of the device making the write, so a phone cannot record
  // another one as the last device.
  if (field == "lastDevice") return j.is_string() && j == ctx.device;
  if (field == "playedTime") return IsNonNegative(j);
  if (field == "crystals" || field == "trophies" || field == "survivalRecord") return IsFiniteNumber(j);
  if (field == "characters") return IsCharacterFlags(j);
  if (field == "stages") return IsStageFlags(j);
  if (field == "userID") return j == ctx.Var("$uid");
  return false;
}

// "username", "lastSessionDate", "playingMode" and "onlineCode" are left out because they have
// rows of their own with wider read access. Listing one here would let two rows match the same
// path.
const std::set<std::string> kOwnFields = {"lastDevice", "playedTime", "crystals", "trophies", "survivalRecord",
                                          "characters", "stages", "userID"};

bool FriendEntryWrite(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  const std::string& fid = ctx.Var("$fid");
  if (!ctx.newData) return ctx.IsAuth(uid) || ctx.IsAuth(fid);  // either side removes
  if (!Verified(ctx)) return false;
  // The owner of the list may create or replace an entry. The other side may only add one where
  // none is stored, so a repeated request cannot overwrite an entry the owner has already
  // accepted.
  return ctx.IsAuth(uid) || (ctx.IsAuth(fid) && !ctx.data);
}

// When A befriends B, A writes two entries. The one in A's own list takes the first branch and may
// already be accepted. The one in B's list has $uid = B and $fid = A, takes the second branch, and
// has to be unaccepted and carry A's stored name.
bool ValidFriendEntry(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  const std::string& fid = ctx.Var("$fid");
  const Json& j = *ctx.newData;
  static const std::vector<std::pair<std::string, bool (*)(const Json&)>> fields = {
      {"username", IsShortText}, {"friendID", IsShortText}, {"accepted", IsBool}};
  if (!HasOnly(j, fields, true) || uid == fid) return false;
  if (ctx.IsAuth(uid)) {
    // The owner's own entry about fid names fid by its claimed name.
    const auto name = ctx.Root("users/" + fid + "/username");
    return j["friendID"] == fid && IsAccountId(fid) && ctx.Root("users/" + fid) &&
           name && name->is_string() && j["username"] == *name;
  }
  // A request from fid into uid's list: the sender's claimed name, not accepted, and the
  // sender's own entry about uid written in the same update.
  const auto own = ctx.Root("users/" + fid + "/username");
  return j["friendID"] == fid && j["accepted"] == false && own && own->is_string() && *own != "" &&
         j["username"] == *own && IsTrue(ctx.NewRoot("qvFriends/" + fid + "/friends/" + uid + "/accepted"));
}

bool InvitationRead(const RuleContext& ctx) { return OwnerOrFriendReads(ctx); }

// A full invitation is written by its host alone, once on the host's own node and once on the
// guest's. The guest's changes go through AnswerWrite, which covers single fields.
bool InvitationWrite(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  if (!ctx.auth) return false;
  const std::string& me = *ctx.auth;
  if (!ctx.newData) {
    // Removal needs no verified account: the node's owner, or the host or guest named in the
    // stored invitation, may clear it.
    if (me == uid) return true;
    return ctx.data && ctx.data->is_object() &&
           ((*ctx.data).value("hostID", "") == me || (*ctx.data).value("guestID", "") == me);
  }
  if (!Verified(ctx) || !ctx.newData->is_object()) return false;
  const Json& j = *ctx.newData;
  if (j.value("hostID", "") != me) return false;
  if (me == uid) return j.value("receiverType", "") == "host";
  // On another account's node the writer has to address that account as the guest, and both friend
  // entries have to be accepted.
  if (j.value("guestID", "") != uid || j.value("receiverType", "") != "guest" || !Mutual(ctx, uid, me)) return false;
  if (!ctx.data || !ctx.data->is_object()) return true;
  const Json& old = *ctx.data;
  // A fresh invitation from a third party stays in place; a stale one, or one that already
  // involves the writer, may be replaced. A stored node without "invitationTime" reads as 0, which
  // is long stale.
  return !Fresh(ctx, old.value("invitationTime", Json(0))) || old.value("hostID", "") == me ||
         old.value("guestID", "") == me;
}

// Every field has to be present. The host's name is compared with the stored record, so it cannot
// differ from the one the host has claimed.
bool ValidInvitation(const RuleContext& ctx) {
  const Json& j = *ctx.newData;
  static const std::vector<std::pair<std::string, bool (*)(const Json&)>> fields = {
      {"invitationTime", IsInt64}, {"receiverType", IsShortText}, {"hostID", IsShortText},
      {"guestID", IsShortText},    {"hostUsername", IsShortText}, {"guestUsername", IsShortText},
      {"hostReady", IsBool},       {"guestReady", IsBool},        {"onlineCode", IsCodeOrEmpty},
      {"decline", IsBool},         {"inBattle", IsBool},          {"stageSelected", IsInt32}};
  if (!HasOnly(j, fields, true)) return false;
  const std::string host = j["hostID"], guest = j["guestID"];
  if (!IsAccountId(host) || !IsAccountId(guest) || host == guest) return false;
  if (!Equals(ctx.Root("users/" + host + "/username"), j["hostUsername"].get<std::string>())) return false;
  if (!Fresh(ctx, j["invitationTime"])) return false;
  // A node that did not exist has to start blank: no answers, no room code, no stage chosen. Those
  // values arrive in later writes.
  if (!ctx.data)
    return j["guestReady"] == false && j["decline"] == false && j["hostReady"] == false &&
           j["inBattle"] == false && j["onlineCode"] == "" && j["stageSelected"] == 0;
  return true;
}

// The guest answers on its own node or on the host's node that names it as the guest.
bool AnswerWrite(const RuleContext& ctx) {
  const auto node = ctx.Root("qvFriends/" + ctx.Var("$uid") + "/invitation");
  // Verified comes first because it guarantees that ctx.auth holds a value before it is
  // dereferenced at the end. The node has to be stored already, so an answer cannot create an
  // invitation.
  return Verified(ctx) && ctx.newData && node && node->is_object() && (*node).value("guestID", "") == *ctx.auth;
}

// Here $uid is the guest: the host places the room code on the guest's copy, and only while that
// copy names both of them in those roles.
bool CodeWrite(const RuleContext& ctx) {
  const std::string& uid = ctx.Var("$uid");
  const auto node = ctx.Root("qvFriends/" + uid + "/invitation");
  return Verified(ctx) && ctx.newData && node && node->is_object() &&
         (*node).value("receiverType", "") == "guest" && (*node).value("guestID", "") == uid &&
         (*node).value("hostID", "") == *ctx.auth;
}

// Depends on the device id alone, with no signed-in account needed. It does not look at the new
// value, so it admits a removal as well.
bool OwnDevice(const RuleContext& ctx) { return !ctx.device.empty() && ctx.device == ctx.Var("$dev"); }

bool IsPosition(const Json& j) {
  static const std::vector<std::pair<std::string, bool (*)(const Json&)>> axes = {
      {"x", IsFiniteNumber}, {"y", IsFiniteNumber}, {"z", IsFiniteNumber}};
  return HasOnly(j, axes, true);
}

// at() throws when the name is missing, so a row may only ask for variables that its own pattern
// contains.
bool IsUid(const std::map<std::string, std::string>& vars, const char* name) { return IsAccountId(vars.at(name)); }

}  // namespace

// The `when` filters keep the rows apart: id lengths separate accounts from devices, and the
// listed field names separate "$field" and "$answer" from the rows with fixed names. Keep that
// when adding a row, so that a path still has a single row to answer for it.
Rules CloudRules() {
  const auto uidRow = [](const std::map<std::string, std::string>& v) { return IsUid(v, "$uid"); };
  const auto deviceRow = [](const std::map<std::string, std::string>& v) { return IsDeviceId(v.at("$dev")); };
  std::vector<Rule> rows;
  // Readable without signing in.
  rows.push_back({.pattern = "lastVersion",
                  .read = [](const RuleContext&) { return true; },
                  .write = {},
                  .validate = {}});
  // The one row that can create an account's record, since it does not ask for an existing one.
  // Requiring new data means the record cannot be removed here.
  rows.push_back({.pattern = "users/$uid", .when = uidRow, .read = OwnerReads,
                  .write = [](const RuleContext& ctx) {
                    return Verified(ctx) && ctx.IsAuth(ctx.Var("$uid")) && ctx.newData.has_value();
                  },
                  .validate = ValidPlayer});
  // Any signed-in account may read a name, because a friend request needs it before the two are
  // friends. The whole record may hold "", but a write to this field alone may not.
  rows.push_back({.pattern = "users/$uid/username", .when = uidRow, .read = SignedIn, .write = OwnFieldWrite,
                  .validate = [](const RuleContext& ctx) { return ClaimedName(ctx, *ctx.newData, ctx.Var("$uid")) && *ctx.newData != ""; }});
  rows.push_back({.pattern = "users/$uid/lastSessionDate", .when = uidRow, .read = OwnerOrFriendReads,
                  .write = OwnFieldWrite, .validate = [](const RuleContext& ctx) { return IsStamp(*ctx.newData); }});
  rows.push_back({.pattern = "users/$uid/playingMode", .when = uidRow, .read = OwnerOrFriendReads,
                  .write = OwnFieldWrite, .validate = [](const RuleContext& ctx) { return IsGameModeText(*ctx.newData); }});
  rows.push_back({.pattern = "users/$uid/onlineCode", .when = uidRow, .read = OwnerOrFriendReads,
                  .write = OwnFieldWrite, .validate = [](const RuleContext& ctx) { return IsCodeText(*ctx.newData); }});
  rows.push_back({.pattern = "users/$uid/$field",
                  .when = [](const std::map<std::string, std::string>& v) {
                    return IsUid(v, "$uid") && kOwnFields.count(v.at("$field"));
                  },
                  .read = OwnerReads, .write = OwnFieldWrite, .validate = ValidField});
  // A name belongs to the account whose id is stored under it. A free name can be claimed and an
  // owned one written again, but another account's claim cannot be replaced, and no claim can be
  // removed through this row. The validator dereferences ctx.auth, relying on the write check
  // having passed.
  rows.push_back({.pattern = "usernames/$name",
                  .when = [](const std::map<std::string, std::string>& v) { return IsUserName(v.at("$name")); },
                  .read = SignedIn,
                  .write = [](const RuleContext& ctx) {
                    return Verified(ctx) && ctx.newData && (!ctx.data || *ctx.data == *ctx.auth);
                  },
                  .validate = [](const RuleContext& ctx) { return *ctx.newData == *ctx.auth; }});
  rows.push_back({.pattern = "qvFriends/$uid/friends", .when = uidRow, .read = OwnerReads, .write = {}, .validate = {}});
  // The account named by $fid may read the single entry about itself, which is how a sender learns
  // whether a request is still pending; the full list above stays with its owner.
  rows.push_back({.pattern = "qvFriends/$uid/friends/$fid",
                  .when = [](const std::map<std::string, std::string>& v) { return IsUid(v, "$uid") && IsUid(v, "$fid"); },
                  .read = [](const RuleContext& ctx) { return ctx.IsAuth(ctx.Var("$uid")) || ctx.IsAuth(ctx.Var("$fid")); },
                  .write = FriendEntryWrite, .validate = ValidFriendEntry});
  // Accepting is left to the owner of the list, and the entry has to be stored already, so a lone
  // "accepted" flag cannot appear without a request behind it.
  rows.push_back({.pattern = "qvFriends/$uid/friends/$fid/accepted",
                  .when = [](const std::map<std::string, std::string>& v) { return IsUid(v, "$uid") && IsUid(v, "$fid"); },
                  .read = [](const RuleContext& ctx) { return ctx.IsAuth(ctx.Var("$uid")) || ctx.IsAuth(ctx.Var("$fid")); },
                  .write = [](const RuleContext& ctx) {
                    return Verified(ctx) && ctx.IsAuth(ctx.Var("$uid")) && ctx.newData &&
                           ctx.Root("qvFriends/" + ctx.Var("$uid") + "/friends/" + ctx.Var("$fid"));
                  },
                  .validate = [](const RuleContext& ctx) { return ctx.newData->is_boolean(); }});
  rows.push_back({.pattern = "qvFriends/$uid/invitation", .when = uidRow, .read = InvitationRead,
                  .write = InvitationWrite, .validate = ValidInvitation});
  // Only true is accepted, so an answer once given cannot be set back to false through this row.
  rows.push_back({.pattern = "qvFriends/$uid/invitation/$answer",
                  .when = [](const std::map<std::string, std::string>& v) {
                    return IsUid(v, "$uid") && (v.at("$answer") == "guestReady" || v.at("$answer") == "decline");
                  },
                  .read = InvitationRead, .write = AnswerWrite,
                  .validate = [](const RuleContext& ctx) { return *ctx.newData == true; }});
  rows.push_back({.pattern = "qvFriends/$uid/invitation/onlineCode", .when = uidRow, .read = InvitationRead,
                  .write = CodeWrite, .validate = [](const RuleContext& ctx) { return IsCodeText(*ctx.newData); }});
  // Device records sit under "users" beside the account records and are told apart by the shape of
  // the key. Both fields are optional.
  rows.push_back({.pattern = "users/$dev", .when = deviceRow, .read = OwnDevice, .write = OwnDevice,
                  .validate = [](const RuleContext& ctx) {
                    static const std::vector<std::pair<std::string, bool (*)(const Json&)>> fields = {
                        {"username", IsShortText}, {"email", [](const Json& j) { return IsString(j, 254); }}};
                    return HasOnly(*ctx.newData, fields, false);
                  }});
  rows.push_back({.pattern = "users/$dev/username", .when = deviceRow, .read = OwnDevice, .write = OwnDevice,
                  .validate = [](const RuleContext& ctx) { return IsShortText(*ctx.newData); }});
  // Position and animation may each be missing, but a position that is present needs all three
  // axes, as in the row for the position alone.
  rows.push_back({.pattern = "onlineBattle/$dev", .when = deviceRow, .read = OwnDevice, .write = OwnDevice,
                  .validate = [](const RuleContext& ctx) {
                    static const std::vector<std::pair<std::string, bool (*)(const Json&)>> fields = {
                        {"position", IsPosition}, {"animation", IsShortText}};
                    return HasOnly(*ctx.newData, fields, false);
                  }});
  rows.push_back({.pattern = "onlineBattle/$dev/position", .when = deviceRow, .read = OwnDevice, .write = OwnDevice,
                  .validate = [](const RuleContext& ctx) { return IsPosition(*ctx.newData); }});
  return Rules(std::move(rows));
}

}  // namespace vantor
