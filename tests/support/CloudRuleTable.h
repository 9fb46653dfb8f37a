/*
 * Builds a starting tree of JSON values and a list of requests against it, each with the verdict
 * the access rules should give. The same CloudRuleIds must go to CloudRuleTree and CloudRuleCases,
 * because paths, record contents and sessions are all made from those ids. For a case, the tree is
 * written first, then the case's setup, and then the read or update is tried as the case's session
 * and compared with its verdict. The small JSON builders serve both the tree and the cases, so a
 * refused record can differ from an accepted one in a single value. Nothing is stored between
 * calls.
 */
#pragma once
// The game's cloud access rules as one table of cases: every row once allowed and once refused,
// on a tree of three friends' records (A and B mutual friends, B and C mutual friends) and a few
// device nodes. The account ids and the server's clock come from whoever runs the table: fixed
// ids against the database directly, the ids of accounts registered through the account service
// when a client runs it over a link to the server.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "services/cloud/Database.h"

namespace testsupport {

// CloudRuleTree and CloudRuleCases unpack this struct by position. Adding or removing a field
// stops them from compiling, but swapping two strings still compiles and silently exchanges the
// roles. Keep the order a, b, c, d, u, devA, devB, now, or change both unpackings with it. The
// five account ids have no default and must be filled in and differ from one another.
struct CloudRuleIds {
  std::string a;  // KIRAZZ99
  std::string b;  // REN, a friend of A and of C
  std::string c;  // CAT, a friend of B only
  std::string d;  // verified, no record yet
  std::string u;  // not verified
  // Both device ids have 32 characters and differ from each other, so a case can act from the
  // right device or the wrong one.
  std::string devA = std::string(32, 'a');
  std::string devB = std::string(32, 'b');
  // Invitation times are computed from this value. It must be close to the clock the rules see, or
  // fresh invitations would look stale or lie in the future.
  int64_t now = 0;  // the server's clock while the cases run, in ticks
};

// Rows fill this by position, so the member order is part of the table. A row with a read path
// leaves write empty, and a row with writes leaves read as an empty string.
struct CloudRuleCase {
  std::string name;
  vantor::services::cloud::Session who;
  std::string read;                                       // a read of this path, or ...
  // The writes are one update with one verdict. A single bad path is enough for the whole update
  // to be refused.
  std::vector<vantor::services::cloud::PathWrite> write;  // ... one update
  bool allowed;
  // The default lets a row end after its verdict. Rows that need more than the shared tree, such
  // as an existing invitation, list it here.
  std::vector<vantor::services::cloud::PathWrite> setup = {};  // written by the operator first
};

// A case shows as its name in a test's report.
inline void PrintTo(const CloudRuleCase& c, std::ostream* out) { *out << c.name; }

// Ten million ticks a second times 60, so one tick is 100 ns.
inline constexpr int64_t kTicksPerMinute = 600000000;

// Makes a complete user record. The text in extra goes in right after the last field, so it must
// be empty or begin with a comma, as in ,"crystals2":"lots". The id and name are inserted without
// escaping and must not contain quotes or backslashes.
inline std::string CloudRulePlayer(const std::string& uid, const std::string& name, const std::string& extra = "") {
  return R"({"userID":")" + uid + R"(","lastSessionDate":0,"lastDevice":"","playedTime":1.5,"username":")" + name +
         R"(","crystals":10,"trophies":0,"survivalRecord":0,"characters":{"aura":1},"stages":{"stage1":1},)"
         R"("playingMode":"StartMenu")" + extra + "}";
}

// The id and name are those of the friend the entry describes, so id matches the last key of the
// path it is stored under. The accepted flag is written as a bare JSON true or false, not as a
// string.
inline std::string CloudRuleFriend(const std::string& name, const std::string& id, bool accepted) {
  return R"({"username":")" + name + R"(","friendID":")" + id + R"(","accepted":)" + (accepted ? "true" : "false") +
         "}";
}

// Makes one half of an invitation. The type tells whose node the half belongs to: "host" under the
// host and "guest" under the guest, with the same ids, names and time in both. The answers start
// false and the room code empty, so a case that changes one starts from an unanswered invitation.
// Arguments pair each id with its name, while the JSON lists both ids first.
inline std::string CloudRuleInvitation(const std::string& type, const std::string& host, const std::string& hostName,
                                       const std::string& guest, const std::string& guestName, int64_t at) {
  return R"({"invitationTime":)" + std::to_string(at) + R"(,"receiverType":")" + type + R"(","hostID":")" + host +
         R"(","guestID":")" + guest + R"(","hostUsername":")" + hostName + R"(","guestUsername":")" + guestName +
         R"(","hostReady":false,"guestReady":false,"onlineCode":"","decline":false,"inBattle":false,"stageSelected":0})";
}

// The tree every case starts on, written by the operator.
inline std::vector<vantor::services::cloud::PathWrite> CloudRuleTree(const CloudRuleIds& id) {
  // The binding needs a name for each field, so D and U appear here although the tree has no nodes
  // for them.
  const auto& [A, B, C, D, U, devA, devB, now] = id;
  // Values are JSON text, so an id used as a value gets its own quotes, while 1.6 stands as a
  // number. Each friendship takes two entries, one in each list, so the two pairs give four. A and
  // C are not linked, which makes C the stranger to A. There are no invitations here; cases that
  // need one add it in setup.
  return {
      {"lastVersion", "1.6"},
      {"users/" + A, CloudRulePlayer(A, "KIRAZZ99")},
      {"users/" + B, CloudRulePlayer(B, "REN")},
      {"users/" + C, CloudRulePlayer(C, "CAT")},
      {"usernames/KIRAZZ99", '"' + A + '"'},
      {"usernames/REN", '"' + B + '"'},
      {"usernames/CAT", '"' + C + '"'},
      {"qvFriends/" + A + "/friends/" + B, CloudRuleFriend("REN", B, true)},
      {"qvFriends/" + B + "/friends/" + A, CloudRuleFriend("KIRAZZ99", A, true)},
      {"qvFriends/" + B + "/friends/" + C, CloudRuleFriend("CAT", C, true)},
      {"qvFriends/" + C + "/friends/" + B, CloudRuleFriend("REN", B, true)},
  };
}

// Rows are grouped by the part of the tree they touch, and allowed and refused variants stand
// close together. The short names below keep a row readable, and they are all derived from the ids
// passed in.
inline std::vector<CloudRuleCase> CloudRuleCases(const CloudRuleIds& id) {
  using vantor::services::cloud::PathWrite;
  using vantor::services::cloud::Session;
  const auto& [A, B, C, D, U, DevA, DevB, kNow] = id;
  // The second session value is true for accounts other than U, so D counts as verified even
  // though it has no record.
  const auto As = [&](const std::string& uid, const std::string& device) { return Session{uid, uid != U, device}; };
  // A session with no account, known by its device alone.
  const auto Device = [](const std::string& device) { return Session{std::nullopt, false, device}; };
  // A lambda rather than a plain alias, because a function pointer would lose the default for
  // extra.
  const auto Player = [](const std::string& uid, const std::string& name, const std::string& extra = "") {
    return CloudRulePlayer(uid, name, extra);
  };
  // An alias is enough here, since its callers pass all three arguments.
  const auto Friend = CloudRuleFriend;
  const auto Invitation = CloudRuleInvitation;
  // The five accounts share device A, so a different verdict between them comes from the account.
  // Cases about a foreign device build their own session with DevB.
  const Session a = As(A, DevA), b = As(B, DevA), c = As(C, DevA), d = As(D, DevA), u = As(U, DevA);
  const Session signedOut = Device(DevA);
  const std::string uA = "users/" + A, uB = "users/" + B, uD = "users/" + D, uU = "users/" + U;
  const std::string fA = "qvFriends/" + A, fB = "qvFriends/" + B, fC = "qvFriends/" + C;
  // The invitation sits beside the friends list, not inside it.
  const std::string invA = fA + "/invitation", invB = fB + "/invitation";
  // A's invitation of B, both halves, as the host writes them.
  const std::vector<PathWrite> invitedB = {{invA, Invitation("host", A, "KIRAZZ99", B, "REN", kNow)},
                                           {invB, Invitation("guest", A, "KIRAZZ99", B, "REN", kNow)}};
  // Several rows depend on the update being judged as a whole. C may put an unaccepted entry in
  // A's list when the same update also writes C's own entry, but not without it. An answer to both
  // halves is refused when A's half is gone, although B's half exists. The invitation rows fix
  // points in time: C may not replace one made at kNow, but may replace one three minutes old,
  // which is 1,800,000,000 ticks, and one dated an hour ahead is refused. The device rows near the
  // end use sessions without an account.
  return {
      {"VersionReadSignedOut", signedOut, "lastVersion", {}, true},
      {"VersionWrite", a, "", {{"lastVersion", "9"}}, false},

      {"RecordReadOwn", a, uA, {}, true},
      {"RecordReadOther", b, uA, {}, false},
      {"RecordWriteOwn", a, "", {{uA, Player(A, "KIRAZZ99")}}, true},
      {"RecordWriteOther", b, "", {{uA, Player(A, "KIRAZZ99")}}, false},
      {"RecordWriteForeignName", a, "", {{uA, Player(A, "REN")}}, false},
      {"RecordWriteBadType", a, "", {{uA, Player(A, "", R"(,"crystals2":"lots")")}}, false},
      {"RecordWriteUnverified", u, "", {{uU, Player(U, "")}}, false},
      {"RecordRemove", a, "", {{uA, "null"}}, false},
      {"RootRead", a, "users", {}, false},

      {"NameReadSignedIn", b, uA + "/username", {}, true},
      {"NameReadSignedOut", signedOut, uA + "/username", {}, false},
      {"NameWriteClaimed", a, "", {{uA + "/username", "\"KIRAZZ99\""}}, true},
      {"NameWriteNotOwned", b, "", {{uB + "/username", "\"KIRAZZ99\""}}, false},

      {"StampReadByFriend", b, uA + "/lastSessionDate", {}, true},
      {"StampReadByStranger", c, uA + "/lastSessionDate", {}, false},
      {"StampWrite", a, "", {{uA + "/lastSessionDate", std::to_string(kNow)}}, true},
      {"StampWriteNegative", a, "", {{uA + "/lastSessionDate", "-5"}}, false},
      {"ModeWrite", a, "", {{uA + "/playingMode", "\"FriendsMenu\""}}, true},
      {"ModeWriteUnknown", a, "", {{uA + "/playingMode", "\"Admin\""}}, false},
      {"CodeWrite", a, "", {{uA + "/onlineCode", "\"1234-eu\""}}, true},
      {"CodeWriteTraversal", a, "", {{uA + "/onlineCode", "\"1234-../x\""}}, false},
      {"CodeWriteNoHyphen", a, "", {{uA + "/onlineCode", "\"1234eu\""}}, false},

      {"FieldReadOwn", a, uA + "/lastDevice", {}, true},
      {"FieldReadOther", b, uA + "/crystals", {}, false},
      {"FieldWrite", a, "", {{uA + "/crystals", "12.5"}}, true},
      {"FieldWriteOther", b, "", {{uA + "/crystals", "12.5"}}, false},
      {"FieldWriteNoRecord", d, "", {{uD + "/crystals", "1"}}, false},
      {"DeviceWriteOwn", a, "", {{uA + "/lastDevice", '"' + DevA + '"'}}, true},
      {"DeviceWriteOther", a, "", {{uA + "/lastDevice", '"' + DevB + '"'}}, false},
      {"FlagsUnknown", a, "", {{uA + "/characters", R"({"aura":1,"zed":1})"}}, false},
      {"FlagsDeeperThanTheRow", a, "", {{uA + "/characters/aura", "1"}}, false},

      {"UserNameRead", a, "usernames/REN", {}, true},
      {"UserNameReadSignedOut", signedOut, "usernames/REN", {}, false},
      {"UserNameClaimFree", c, "", {{"usernames/NEWNAME", '"' + C + '"'}}, true},
      {"UserNameClaimTaken", b, "", {{"usernames/KIRAZZ99", '"' + B + '"'}}, false},
      {"UserNameClaimOwnAgain", a, "", {{"usernames/KIRAZZ99", '"' + A + '"'}}, true},
      {"UserNameClaimForOther", c, "", {{"usernames/NEWNAME", '"' + A + '"'}}, false},
      {"UserNameRemove", a, "", {{"usernames/KIRAZZ99", "null"}}, false},
      {"UserNameBadCharacters", a, "", {{"usernames/a#b", '"' + A + '"'}}, false},

      {"FriendsReadOwn", a, fA + "/friends", {}, true},
      {"FriendsReadOther", b, fA + "/friends", {}, false},
      {"FriendsWriteWhole", a, "", {{fA + "/friends", "{}"}}, false},

      {"RequestWithOwnEntry", c, "",
       {{fC + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + C, Friend("CAT", C, false)}}, true},
      {"RequestAlreadyAccepted", c, "",
       {{fC + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + C, Friend("CAT", C, true)}}, false},
      {"RequestFakeName", c, "",
       {{fC + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + C, Friend("REN", C, false)}}, false},
      {"RequestWithoutOwnEntry", c, "", {{fA + "/friends/" + C, Friend("CAT", C, false)}}, false},
      {"RequestOverwrites", b, "",
       {{fB + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + B, Friend("REN", B, false)}}, false},
      {"RequestWithoutName", d, "",
       {{"qvFriends/" + D + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + D, Friend("", D, false)}},
       false, {{uD, Player(D, "")}}},
      {"FriendRemoveBySide", b, "", {{fA + "/friends/" + B, "null"}}, true},
      {"FriendRemoveByStranger", c, "", {{fA + "/friends/" + B, "null"}}, false},
      {"EntryReadBySide", b, fA + "/friends/" + B, {}, true},
      {"EntryReadByStranger", c, fA + "/friends/" + B, {}, false},

      {"AcceptOwn", a, "", {{fA + "/friends/" + B + "/accepted", "true"}}, true},
      {"AcceptInOthersList", b, "", {{fA + "/friends/" + B + "/accepted", "true"}}, false},
      {"AcceptMissingEntry", a, "", {{fA + "/friends/" + C + "/accepted", "true"}}, false},

      {"InviteMutualFriend", a, "", invitedB, true},
      {"InviteStranger", a, "",
       {{invA, Invitation("host", A, "KIRAZZ99", C, "CAT", kNow)},
        {fC + "/invitation", Invitation("guest", A, "KIRAZZ99", C, "CAT", kNow)}},
       false},
      {"InviteOverFreshInvitation", c, "", {{invB, Invitation("guest", C, "CAT", B, "REN", kNow)}}, false, invitedB},
      {"InviteOverStaleInvitation", c, "", {{invB, Invitation("guest", C, "CAT", B, "REN", kNow)}}, true,
       {{invB, Invitation("guest", A, "KIRAZZ99", B, "REN", kNow - 3 * kTicksPerMinute)}}},
      {"InviteAsAdmin", a, "", {{invA, Invitation("admin", A, "KIRAZZ99", B, "REN", kNow)}}, false},
      {"InviteFarFuture", a, "", {{invA, Invitation("host", A, "KIRAZZ99", B, "REN", kNow + 60 * kTicksPerMinute)}},
       false},
      {"InviteFakeHostName", a, "", {{invA, Invitation("host", A, "REN", B, "REN", kNow)}}, false},
      {"InvitationReadByFriend", b, invA, {}, true, invitedB},
      {"InvitationReadByStranger", c, invA, {}, false, invitedB},
      {"InvitationRemoveByGuest", b, "", {{invA, "null"}}, true, invitedB},
      {"InvitationRemoveByOther", c, "", {{invA, "null"}}, false, invitedB},
      {"InvitationRemoveOfAThirdPartysInvitation", a, "", {{invB, "null"}}, false,
       {{invB, Invitation("guest", C, "CAT", B, "REN", kNow)}}},
      {"InviteOwnNodeAsGuestCopy", a, "", {{invA, Invitation("guest", A, "KIRAZZ99", B, "REN", kNow)}}, false},
      {"InviteAgainOverOwnInvitation", a, "", invitedB, true, invitedB},

      {"AnswerByGuest", b, "", {{invA + "/guestReady", "true"}, {invB + "/guestReady", "true"}}, true, invitedB},
      {"AnswerByHost", a, "", {{invB + "/guestReady", "true"}}, false, invitedB},
      {"AnswerByAnotherGuest", c, "", {{invA + "/decline", "true"}}, false, invitedB},
      {"AnswerHalfIntoARemovedNode", b, "", {{invA + "/decline", "true"}, {invB + "/decline", "true"}}, false,
       {{invB, Invitation("guest", A, "KIRAZZ99", B, "REN", kNow)}}},
      {"AnswerIntoMissingNode", b, "", {{invA + "/decline", "true"}}, false},
      {"AnswerFalse", b, "", {{invB + "/decline", "false"}}, false, invitedB},
      {"RoomCodeByHost", a, "", {{invB + "/onlineCode", "\"4821-eu\""}}, true, invitedB},
      {"RoomCodeByGuest", b, "", {{invB + "/onlineCode", "\"4821-eu\""}}, false, invitedB},
      {"RoomCodeIntoTheHostsCopy", a, "", {{invA + "/onlineCode", "\"4821-eu\""}}, false, invitedB},
      {"RoomCodeMalformed", a, "", {{invB + "/onlineCode", "\"48-../eu\""}}, false, invitedB},

      {"DeviceRecordOwn", a, "", {{"users/" + DevA, R"({"username":"x","email":"x@y.z"})"}}, true},
      {"DeviceRecordOther", As(A, DevB), "", {{"users/" + DevA, R"({"username":"x"})"}}, false},
      {"DeviceNameSignedOut", Device(DevA), "", {{"users/" + DevA + "/username", "\"x\""}}, true},
      {"DeviceNameOther", Device(DevB), "users/" + DevA + "/username", {}, false},
      {"BattleNodeOwn", Device(DevA), "",
       {{"onlineBattle/" + DevA, R"({"position":{"x":1,"y":2,"z":3},"animation":"anim"})"}}, true},
      {"BattleNodeBadPosition", Device(DevA), "", {{"onlineBattle/" + DevA, R"({"position":{"x":"far","y":2,"z":3}})"}},
       false},
      {"BattlePositionOwn", Device(DevA), "", {{"onlineBattle/" + DevA + "/position", R"({"x":1,"y":2,"z":3})"}}, true},
      {"BattlePositionOther", Device(DevB), "", {{"onlineBattle/" + DevA + "/position", R"({"x":1,"y":2,"z":3})"}},
       false},
      {"AnythingElse", a, "", {{"somewhere/else", "1"}}, false},
  };
}

}  // namespace testsupport
