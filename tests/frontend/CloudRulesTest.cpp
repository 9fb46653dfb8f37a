#include "frontend/CloudRules.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/cloud/Database.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

using services::cloud::Database;
using services::cloud::DbError;
using services::cloud::Json;
using services::cloud::PathWrite;
using services::cloud::Session;
using services::cloud::Store;

const std::string A = "AAAAAAAAAAAAAAAAAAAAAAAAAAAA";  // KIRAZZ99
const std::string B = "BBBBBBBBBBBBBBBBBBBBBBBBBBBB";  // REN, a friend of A and of C
const std::string C = "CCCCCCCCCCCCCCCCCCCCCCCCCCCC";  // CAT, a friend of B only
const std::string D = "DDDDDDDDDDDDDDDDDDDDDDDDDDDD";  // verified, no record yet
const std::string U = "UUUUUUUUUUUUUUUUUUUUUUUUUUUU";  // not verified
const std::string DevA(32, 'a');
const std::string DevB(32, 'b');
constexpr int64_t kNow = 638700000000000000;
constexpr int64_t kMinute = 600000000;

Session As(const std::string& uid, const std::string& device = DevA, bool verified = true) {
  return Session{uid, verified, device};
}
const Session kSignedOut{std::nullopt, false, DevA};

std::string Player(const std::string& uid, const std::string& name, const std::string& extra = "") {
  return R"({"userID":")" + uid + R"(","lastSessionDate":0,"lastDevice":"","playedTime":1.5,"username":")" + name +
         R"(","crystals":10,"trophies":0,"survivalRecord":0,"characters":{"aura":1},"stages":{"stage1":1},)"
         R"("playingMode":"StartMenu")" + extra + "}";
}
std::string Friend(const std::string& name, const std::string& id, bool accepted) {
  return R"({"username":")" + name + R"(","friendID":")" + id + R"(","accepted":)" + (accepted ? "true" : "false") + "}";
}
std::string Invitation(const std::string& type, const std::string& host, const std::string& hostName,
                       const std::string& guest, const std::string& guestName, int64_t at = kNow) {
  return R"({"invitationTime":)" + std::to_string(at) + R"(,"receiverType":")" + type + R"(","hostID":")" + host +
         R"(","guestID":")" + guest + R"(","hostUsername":")" + hostName + R"(","guestUsername":")" + guestName +
         R"(","hostReady":false,"guestReady":false,"onlineCode":"","decline":false,"inBattle":false,"stageSelected":0})";
}

struct Case {
  std::string name;
  Session who;
  std::string read;              // a read of this path, or ...
  std::vector<PathWrite> write;  // ... one update
  bool allowed;
  std::vector<PathWrite> setup = {};  // written by the operator first
};

// Every row of the game's table, once allowed and once refused, on a tree of three friends'
// records (A and B mutual friends, B and C mutual friends) and a few device nodes.
class CloudRulesTest : public ::testing::TestWithParam<Case> {};

TEST_P(CloudRulesTest, Row) {
  const Case& c = GetParam();
  engine::LogCapture log;
  testsupport::TempDir dir;
  std::string why;
  auto store = Store::Open(dir.path() / "cloud.db", why);
  ASSERT_TRUE(store) << why;
  const auto rules = CloudRules();
  Database db(*store, rules, [] { return kNow; });
  std::vector<PathWrite> tree = {
      {"lastVersion", "1.6"},
      {"users/" + A, Player(A, "KIRAZZ99")},
      {"users/" + B, Player(B, "REN")},
      {"users/" + C, Player(C, "CAT")},
      {"usernames/KIRAZZ99", '"' + A + '"'},
      {"usernames/REN", '"' + B + '"'},
      {"usernames/CAT", '"' + C + '"'},
      {"qvFriends/" + A + "/friends/" + B, Friend("REN", B, true)},
      {"qvFriends/" + B + "/friends/" + A, Friend("KIRAZZ99", A, true)},
      {"qvFriends/" + B + "/friends/" + C, Friend("CAT", C, true)},
      {"qvFriends/" + C + "/friends/" + B, Friend("REN", B, true)},
  };
  ASSERT_EQ(db.AdminUpdate(tree), DbError::None);
  if (!c.setup.empty()) {
    ASSERT_EQ(db.AdminUpdate(c.setup), DbError::None);
  }
  if (!c.read.empty()) {
    std::optional<Json> out;
    const DbError e = db.Get(c.who, c.read, out);
    EXPECT_EQ(e == DbError::None, c.allowed) << services::cloud::DbErrorName(e);
  } else {
    const DbError e = db.Update(c.who, c.write);
    EXPECT_EQ(e == DbError::None, c.allowed) << services::cloud::DbErrorName(e);
  }
}

const std::string uA = "users/" + A, uB = "users/" + B, uD = "users/" + D, uU = "users/" + U;
const std::string fA = "qvFriends/" + A, fB = "qvFriends/" + B, fC = "qvFriends/" + C;
const std::string invA = fA + "/invitation", invB = fB + "/invitation";
// A's invitation of B, both halves, as the host writes them.
const std::vector<PathWrite> kInvitedB = {{invA, Invitation("host", A, "KIRAZZ99", B, "REN")},
                                          {invB, Invitation("guest", A, "KIRAZZ99", B, "REN")}};

INSTANTIATE_TEST_SUITE_P(
    Table, CloudRulesTest,
    ::testing::Values(
        Case{"VersionReadSignedOut", kSignedOut, "lastVersion", {}, true},
        Case{"VersionWrite", As(A), "", {{"lastVersion", "9"}}, false},

        Case{"RecordReadOwn", As(A), uA, {}, true},
        Case{"RecordReadOther", As(B), uA, {}, false},
        Case{"RecordWriteOwn", As(A), "", {{uA, Player(A, "KIRAZZ99")}}, true},
        Case{"RecordWriteOther", As(B), "", {{uA, Player(A, "KIRAZZ99")}}, false},
        Case{"RecordWriteForeignName", As(A), "", {{uA, Player(A, "REN")}}, false},
        Case{"RecordWriteBadType", As(A), "", {{uA, Player(A, "", R"(,"crystals2":"lots")")}}, false},
        Case{"RecordWriteUnverified", As(U, DevA, false), "", {{uU, Player(U, "")}}, false},
        Case{"RecordRemove", As(A), "", {{uA, "null"}}, false},
        Case{"RootRead", As(A), "users", {}, false},

        Case{"NameReadSignedIn", As(B), uA + "/username", {}, true},
        Case{"NameReadSignedOut", kSignedOut, uA + "/username", {}, false},
        Case{"NameWriteClaimed", As(A), "", {{uA + "/username", "\"KIRAZZ99\""}}, true},
        Case{"NameWriteNotOwned", As(B), "", {{uB + "/username", "\"KIRAZZ99\""}}, false},

        Case{"StampReadByFriend", As(B), uA + "/lastSessionDate", {}, true},
        Case{"StampReadByStranger", As(C), uA + "/lastSessionDate", {}, false},
        Case{"StampWrite", As(A), "", {{uA + "/lastSessionDate", std::to_string(kNow)}}, true},
        Case{"StampWriteNegative", As(A), "", {{uA + "/lastSessionDate", "-5"}}, false},
        Case{"ModeWrite", As(A), "", {{uA + "/playingMode", "\"FriendsMenu\""}}, true},
        Case{"ModeWriteUnknown", As(A), "", {{uA + "/playingMode", "\"Admin\""}}, false},
        Case{"CodeWrite", As(A), "", {{uA + "/onlineCode", "\"1234-eu\""}}, true},
        Case{"CodeWriteTraversal", As(A), "", {{uA + "/onlineCode", "\"1234-../x\""}}, false},
        Case{"CodeWriteNoHyphen", As(A), "", {{uA + "/onlineCode", "\"1234eu\""}}, false},

        Case{"FieldReadOwn", As(A), uA + "/lastDevice", {}, true},
        Case{"FieldReadOther", As(B), uA + "/crystals", {}, false},
        Case{"FieldWrite", As(A), "", {{uA + "/crystals", "12.5"}}, true},
        Case{"FieldWriteOther", As(B), "", {{uA + "/crystals", "12.5"}}, false},
        Case{"FieldWriteNoRecord", As(D), "", {{uD + "/crystals", "1"}}, false},
        Case{"DeviceWriteOwn", As(A, DevA), "", {{uA + "/lastDevice", '"' + DevA + '"'}}, true},
        Case{"DeviceWriteOther", As(A, DevA), "", {{uA + "/lastDevice", '"' + DevB + '"'}}, false},
        Case{"FlagsUnknown", As(A), "", {{uA + "/characters", R"({"aura":1,"zed":1})"}}, false},
        Case{"FlagsDeeperThanTheRow", As(A), "", {{uA + "/characters/aura", "1"}}, false},

        Case{"UserNameRead", As(A), "usernames/REN", {}, true},
        Case{"UserNameReadSignedOut", kSignedOut, "usernames/REN", {}, false},
        Case{"UserNameClaimFree", As(C), "", {{"usernames/NEWNAME", '"' + C + '"'}}, true},
        Case{"UserNameClaimTaken", As(B), "", {{"usernames/KIRAZZ99", '"' + B + '"'}}, false},
        Case{"UserNameClaimOwnAgain", As(A), "", {{"usernames/KIRAZZ99", '"' + A + '"'}}, true},
        Case{"UserNameClaimForOther", As(C), "", {{"usernames/NEWNAME", '"' + A + '"'}}, false},
        Case{"UserNameRemove", As(A), "", {{"usernames/KIRAZZ99", "null"}}, false},
        Case{"UserNameBadCharacters", As(A), "", {{"usernames/a#b", '"' + A + '"'}}, false},

        Case{"FriendsReadOwn", As(A), fA + "/friends", {}, true},
        Case{"FriendsReadOther", As(B), fA + "/friends", {}, false},
        Case{"FriendsWriteWhole", As(A), "", {{fA + "/friends", "{}"}}, false},

        Case{"RequestWithOwnEntry", As(C), "",
             {{fC + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + C, Friend("CAT", C, false)}}, true},
        Case{"RequestAlreadyAccepted", As(C), "",
             {{fC + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + C, Friend("CAT", C, true)}}, false},
        Case{"RequestFakeName", As(C), "",
             {{fC + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + C, Friend("REN", C, false)}}, false},
        Case{"RequestWithoutOwnEntry", As(C), "", {{fA + "/friends/" + C, Friend("CAT", C, false)}}, false},
        Case{"RequestOverwrites", As(B), "",
             {{fB + "/friends/" + A, Friend("KIRAZZ99", A, true)}, {fA + "/friends/" + B, Friend("REN", B, false)}}, false},
        Case{"RequestWithoutName", As(D), "",
             {{"qvFriends/" + D + "/friends/" + A, Friend("KIRAZZ99", A, true)},
              {fA + "/friends/" + D, Friend("", D, false)}},
             false, {{uD, Player(D, "")}}},
        Case{"FriendRemoveBySide", As(B), "", {{fA + "/friends/" + B, "null"}}, true},
        Case{"FriendRemoveByStranger", As(C), "", {{fA + "/friends/" + B, "null"}}, false},
        Case{"EntryReadBySide", As(B), fA + "/friends/" + B, {}, true},
        Case{"EntryReadByStranger", As(C), fA + "/friends/" + B, {}, false},

        Case{"AcceptOwn", As(A), "", {{fA + "/friends/" + B + "/accepted", "true"}}, true},
        Case{"AcceptInOthersList", As(B), "", {{fA + "/friends/" + B + "/accepted", "true"}}, false},
        Case{"AcceptMissingEntry", As(A), "", {{fA + "/friends/" + C + "/accepted", "true"}}, false},

        Case{"InviteMutualFriend", As(A), "", kInvitedB, true},
        Case{"InviteStranger", As(A), "",
             {{invA, Invitation("host", A, "KIRAZZ99", C, "CAT")},
              {fC + "/invitation", Invitation("guest", A, "KIRAZZ99", C, "CAT")}}, false},
        Case{"InviteOverFreshInvitation", As(C), "", {{invB, Invitation("guest", C, "CAT", B, "REN")}}, false, kInvitedB},
        Case{"InviteOverStaleInvitation", As(C), "", {{invB, Invitation("guest", C, "CAT", B, "REN")}}, true,
             {{invB, Invitation("guest", A, "KIRAZZ99", B, "REN", kNow - 3 * kMinute)}}},
        Case{"InviteAsAdmin", As(A), "", {{invA, Invitation("admin", A, "KIRAZZ99", B, "REN")}}, false},
        Case{"InviteFarFuture", As(A), "", {{invA, Invitation("host", A, "KIRAZZ99", B, "REN", kNow + 60 * kMinute)}}, false},
        Case{"InviteFakeHostName", As(A), "", {{invA, Invitation("host", A, "REN", B, "REN")}}, false},
        Case{"InvitationReadByFriend", As(B), invA, {}, true, kInvitedB},
        Case{"InvitationReadByStranger", As(C), invA, {}, false, kInvitedB},
        Case{"InvitationRemoveByGuest", As(B), "", {{invA, "null"}}, true, kInvitedB},
        Case{"InvitationRemoveByOther", As(C), "", {{invA, "null"}}, false, kInvitedB},

        Case{"AnswerByGuest", As(B), "", {{invA + "/guestReady", "true"}, {invB + "/guestReady", "true"}}, true, kInvitedB},
        Case{"AnswerByHost", As(A), "", {{invB + "/guestReady", "true"}}, false, kInvitedB},
        Case{"AnswerIntoMissingNode", As(B), "", {{invA + "/decline", "true"}}, false},
        Case{"AnswerFalse", As(B), "", {{invB + "/decline", "false"}}, false, kInvitedB},
        Case{"RoomCodeByHost", As(A), "", {{invB + "/onlineCode", "\"4821-eu\""}}, true, kInvitedB},
        Case{"RoomCodeByGuest", As(B), "", {{invB + "/onlineCode", "\"4821-eu\""}}, false, kInvitedB},

        Case{"DeviceRecordOwn", As(A, DevA), "", {{"users/" + DevA, R"({"username":"x","email":"x@y.z"})"}}, true},
        Case{"DeviceRecordOther", As(A, DevB), "", {{"users/" + DevA, R"({"username":"x"})"}}, false},
        Case{"DeviceNameSignedOut", Session{std::nullopt, false, DevA}, "", {{"users/" + DevA + "/username", "\"x\""}}, true},
        Case{"DeviceNameOther", Session{std::nullopt, false, DevB}, "users/" + DevA + "/username", {}, false},
        Case{"BattleNodeOwn", Session{std::nullopt, false, DevA}, "",
             {{"onlineBattle/" + DevA, R"({"position":{"x":1,"y":2,"z":3},"animation":"anim"})"}}, true},
        Case{"BattleNodeBadPosition", Session{std::nullopt, false, DevA}, "",
             {{"onlineBattle/" + DevA, R"({"position":{"x":"far","y":2,"z":3}})"}}, false},
        Case{"BattlePositionOwn", Session{std::nullopt, false, DevA}, "",
             {{"onlineBattle/" + DevA + "/position", R"({"x":1,"y":2,"z":3})"}}, true},
        Case{"BattlePositionOther", Session{std::nullopt, false, DevB}, "",
             {{"onlineBattle/" + DevA + "/position", R"({"x":1,"y":2,"z":3})"}}, false},
        Case{"AnythingElse", As(A), "", {{"somewhere/else", "1"}}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(CloudRulesFormats, NamesCodesAndIds) {
  EXPECT_TRUE(IsUserName("KIRAZZ99"));
  EXPECT_TRUE(IsUserName("\xC3\xB1" "and\xC3\xBA"));  // ñandú: 5 code points
  EXPECT_FALSE(IsUserName("NINECHARS"));
  for (const char* bad : {"", "a/b", "..", "#$[]", "a\x01", "a\\b"}) EXPECT_FALSE(IsUserName(bad)) << bad;
  EXPECT_TRUE(IsOnlineCode("1234-eu"));
  for (const char* bad : {"1234", "123-eu", "1234-", "1234-e.u", "abcd-eu", "1234-0123456789abcdefg"})
    EXPECT_FALSE(IsOnlineCode(bad)) << bad;
  EXPECT_TRUE(IsAccountId(A));
  EXPECT_FALSE(IsAccountId(DevA));
  EXPECT_TRUE(IsDeviceId(DevA));
  EXPECT_FALSE(IsDeviceId(A));
}

}  // namespace
}  // namespace vantor
