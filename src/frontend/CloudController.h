#pragma once
// The account and cloud-save singleton. It reaches the cloud through the process's cloud client
// (the embedded server's, or `vantor-server`'s with --server) and makes sure that client is pumped
// every frame.
//
// Start-up signs out whatever session the client kept, and 3 s later signs in again by itself
// with the e-mail kept under "QVemail" and the sign-in token kept in the data folder (the account
// screen stores both after a sign-in; the password is never kept). A sign-in loads the cloud copy
// of the player record (adopting, keeping or creating it), then starts presence: the device is
// written once and a heartbeat stamps "lastSessionDate" every 25 real seconds. One account stays on
// one device: a sign-in is refused while the record names another device whose heartbeat is under
// a minute old.
//
// Each sign-in is one session: any change of the signed-in account ends the heartbeat and the
// session's routines. Saves and the mode publish write only after this session's record was
// loaded or created, and each save writes only when its own check of the cloud's play time says
// the phone's is larger.
//
// While signed in it listens to the account's invitation node and drives friend battles: a fresh
// invitation for this player opens the invitation popup, the guest's answers reach the host's
// connection screen, and the host's room code takes the guest into the room. A node that is not a
// sound invitation for this account, or is 2 minutes old or older, is ignored.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/QVPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "frontend/InvitationCloudRecord.h"

namespace vantor::services::cloud {
struct ValueEvent;
}

namespace vantor {

class FriendTemplate;

// Whether the published version (the raw JSON of "lastVersion") is newer than `own`, both read as
// one decimal number each (so 1.9 is newer than 1.10); none when either does not parse.
std::optional<bool> IsNewerVersion(std::string_view publishedJson, std::string_view own);

class CloudController : public engine::Component {
 public:
  static engine::InstanceHandle<CloudController> i;

  static constexpr float kAutoLogDelay = 3.f;
  static constexpr float kHeartbeatSeconds = 25.f;
  static constexpr float kNoInternetSeconds = 10.f;

  // The settings key of the last signed-in e-mail; the token sits in the data folder's TokenFile.
  static constexpr const char* kEmailKey = "QVemail";
  static std::filesystem::path TokenFile();

  bool canSave = false;  // the last save check's result
  // True on the phone that accepted an invitation, false on the one that invited.
  bool guestInvitation = false;
  // The invitation in progress on this phone.
  std::optional<QVInvitation> currentInvitation;
  // The node the invitation listener watches ("" while none is registered).
  std::string user_reference;
  bool noInternet = false;

  // True while a verified account is signed in.
  bool IsConnected() const;
  // The signed-in account's id, "" when none.
  std::string SignedInId() const;
  // True once this sign-in's cloud record was loaded or created.
  bool RecordReady() const { return recordSession_ == session_ && session_ != 0 && IsConnected(); }

  // Signs in with the stored e-mail and token when both are there.
  void AutoLog();
  engine::Routine AutoLogin(std::string email, std::string token);
  // Calls `callback(true)` when the signed-in account's record names another device whose
  // heartbeat is under a minute old; a failed read or a missing record calls nothing.
  engine::Routine CheckIfLogged(std::function<void(bool)> callback);
  engine::Routine CheckInternet();
  // Ends the previous presence, then writes the device once and starts the heartbeat.
  void StartUpdateCorroutines();
  engine::Routine UpdateLastDevice();
  engine::Routine UpdateLastSessionDate();

  // Writes the current mode's name under "playingMode" of the signed-in account's cloud record.
  engine::Routine UpdatePlayingMode();
  // Reads the published "lastVersion" and sets SystemManager.newUpdate to whether it is newer
  // than this build's version; on a failed read, an absent node or a value that is not a number
  // the flag stays as it was.
  engine::Routine GetLastVersion();
  // Save one part of the record to the signed-in account's cloud record.
  engine::Routine SaveCrystals();
  engine::Routine SaveTrophies();
  engine::Routine SaveSurvivalRecord();
  engine::Routine SaveCharacters();
  engine::Routine SaveStages();
  // Sets `canSave` (and `*allowed` when given) to whether the cloud's play time is below the
  // phone's; a failed read leaves both as they were.
  engine::Routine CheckSaveData(std::shared_ptr<bool> allowed = nullptr);
  engine::Routine UpdatePlayedTime();

  // Adopts, keeps or creates the signed-in account's cloud record.
  engine::Routine LoadUserData();
  engine::Routine CreateData();
  void LoadDataInGame(const QVPlayer& player);
  // Raised after CreateData wrote and adopted a record (the account screen picks its panel).
  engine::Event<> recordCreated;

  // True while a cloud save (the check, the field write and the play time after it) is under way.
  bool SavesPending() const { return savesInFlight_ > 0; }

  // ---- friends ----
  // Each pair of entries is written or removed in one update, so a friendship is never one-sided.
  // Reads the friend's user name, then sends the request (nothing happens when he has none).
  engine::Routine SaveFriend(std::string friendID);
  // Writes the player's own entry about the friend (accepted) and the request into the friend's
  // list (the player's claimed name, not accepted); on the friends scene the screen is told, on
  // any other the popup "Request has been sent successfully" opens.
  engine::Routine SendFriendRequest(std::string friendID, std::string friendName);
  // Marks the player's entry about the requester accepted; the battle scene opens a popup, any
  // other scene reloads the friends screen's lists.
  engine::Routine AcceptFriendRequest(std::string friendID);
  // Removes both entries of the pair; the friends screen reports the outcome.
  engine::Routine DeleteFriendCo(std::string friendID);
  // The row's status: "Pending request" while the friend's entry about the player is not
  // accepted, else "Offline" or the friend's playing mode. A failed read or an absent node leaves
  // the row as it is, and a row removed meanwhile is left alone.
  engine::Routine CheckStatus(std::string friendID, engine::Ref<FriendTemplate> friendTemplate);
  engine::Routine CheckMode(std::string friendID, engine::Ref<FriendTemplate> friendTemplate);

  // ---- friend-battle invitations ----
  // The invitation listener: ignores errors (logged), removals, nodes that are not a sound
  // invitation for this account, and stale ones; hands the rest to CheckInvitationStatus.
  void HandleInvitationChanged(const services::cloud::ValueEvent& change);
  // Reacts to a fresh invitation on this player's node (it becomes `currentInvitation`): a guest
  // copy opens the popup or, once a room code is there, joins the host's room; a host copy tells
  // the connection screen of the guest's decline (and removes both nodes) or readiness.
  void CheckInvitationStatus(const QVInvitation& invitation);
  // Removes the guest's node, then the host's (failures ignored), then clears currentInvitation.
  engine::Routine CleanInvitations(QVInvitation invitation);
  // Ends the invitation listener.
  void StopListeningToInvitations();

  // Keeps "QVemail" and a new sign-in token for the next start.
  engine::Routine RememberSignIn(std::string email);
  // Deletes "QVemail" and the token, revoking the token.
  void ForgetSignIn();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  // Writes `json` at the signed-in account's `key`, once the save check allowed it, then the
  // play time.
  engine::Routine SaveField(std::string key, std::function<std::string()> json);
  engine::Routine Heartbeat(uint64_t session);
  bool SessionAlive(uint64_t session) const { return session == session_ && IsConnected(); }

  uint64_t session_ = 0;        // counts sign-in changes
  uint64_t recordSession_ = 0;  // the session whose record was loaded or created
  uint64_t stateListener_ = 0;
  uint64_t invitationListener_ = 0;
  int savesInFlight_ = 0;
  engine::RoutineHandle heartbeat_;
};

}  // namespace vantor
