#pragma once
// A friend entry as the cloud keeps it under "qvFriends"/<owner>/"friends"/<friend id>: the
// friend's user name, the friend's account id, and whether the owner accepted the friendship.
// The owner's list is one JSON object keyed by friend id.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct QVFriend {
  std::string username;
  std::string friendID;
  bool accepted = false;

  bool operator==(const QVFriend&) const = default;
};

// {"username", "friendID", "accepted"} in that order.
std::string FriendRecordJson(const QVFriend& entry);

// The entry in `json`, or none when it is not one: not an object, a name or id that is not a
// string of at most 64 bytes, or "accepted" that is not a boolean. Missing members keep their
// defaults; unknown members are ignored.
std::optional<QVFriend> ParseFriendRecord(std::string_view json);

struct FriendList {
  std::vector<QVFriend> entries;  // in the order they stand in the text
  size_t skipped = 0;             // members that are not entries, or whose key is not their friendID
};

// The owner's whole list, or none when `json` is not a JSON object. A member is kept only when it
// parses and its key is an account id equal to its friendID.
std::optional<FriendList> ParseFriendList(std::string_view json);

}  // namespace vantor
