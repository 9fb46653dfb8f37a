#pragma once
// A friend-battle invitation as the cloud keeps it under "qvFriends"/<player>/"invitation": the
// host writes one copy into his own node ("host") and one into the guest's ("guest"); the guest's
// answers and the host's room code are written into them later.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

struct QVInvitation {
  int64_t invitationTime = 0;  // UTC ticks of the moment the host invited
  std::string receiverType;    // "host" or "guest": whose copy this is
  std::string hostID;
  std::string guestID;
  std::string hostUsername;
  std::string guestUsername;
  bool hostReady = false;  // carried, never set
  bool guestReady = false;
  std::string onlineCode;  // the host's room, "" until it stands
  bool decline = false;
  bool inBattle = false;  // carried, never set
  int stageSelected = 0;  // carried, never set

  bool operator==(const QVInvitation&) const = default;
};

inline constexpr const char* kHostCopy = "host";
inline constexpr const char* kGuestCopy = "guest";

// The record's members in their order.
std::string InvitationRecordJson(const QVInvitation& invitation);

// The invitation in `json`, or none when it is not a sound one: not an object, a member of the
// wrong type, a receiver type other than "host" and "guest", host or guest ids that are not
// account ids (or are the same), names over 64 bytes, or a code that is neither "" nor
// "NNNN-region". Missing members keep their defaults; unknown members are ignored.
std::optional<QVInvitation> ParseInvitationRecord(std::string_view json);

// Whether an invitation stamped `stamp` is still fresh at `now`: strictly between 1 minute in the
// future and 2 minutes old.
bool CheckLastInvitation(int64_t stamp, int64_t now);

}  // namespace vantor
