/*
 * Connects the signed-in account with the game: automatic sign-in, presence, saves, loading,
 * friends and battle invitations. Most of the work is done by routines that start a cloud task,
 * wait for it and test again what may have changed meanwhile. A change of account advances
 * session_, and routines that kept the earlier number drop their late answers. Automatic sign-in
 * runs in a fixed order: sign in, look for another device, load or create the record, then start
 * the heartbeat and the invitation listener.
 */
#include "frontend/CloudController.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "core/GameMode.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/app/Application.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "frontend/CloudRules.h"
#include "frontend/FriendBattle/FriendInvitationPopup.h"
#include "frontend/FriendBattle/FriendsConnection.h"
#include "frontend/FriendCloudRecord.h"
#include "frontend/Friends/FriendTemplate.h"
#include "frontend/Friends/FriendsController.h"
#include "frontend/Login/UIManager.h"
#include "frontend/PlayerCloudRecord.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

engine::InstanceHandle<CloudController> CloudController::i;

namespace {

using services::cloud::CloudClient;
using services::cloud::Json;

// Accepts a text only if all of it is one finite number. "1.2" gives 1.2; "1.2.3" stops at the
// second point and gives nothing, as do an empty text and a JSON string with its quotes.
// from_chars ignores the locale, so the decimal sign is a point on every system.
std::optional<double> DecimalNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Shown on the scene's notice bar, and logged (a scene without a bar still leaves a trace).
void Notice(const std::string& text, float seconds, const std::string& type) {
  engine::Log::Info("Notice (" + type + "): " + text);
  if (Notifications* n = Notifications::i.get()) n->Log(text, seconds, type);
}

// Can be null, so a caller tests the pointer, or IsConnected, before using it.
CloudClient* Cloud() { return services::cloud::Installed(); }

}  // namespace

// Versions compare as decimal numbers, not part by part: 1.3 is newer than 1.25, and 1.10 equals
// 1.1. Nothing is returned when either side is not a number, so the caller can tell "not newer"
// from "unknown".
std::optional<bool> IsNewerVersion(std::string_view publishedJson, std::string_view own) {
  const auto published = DecimalNumber(publishedJson);
  const auto mine = DecimalNumber(own);
  if (!published || !mine) return std::nullopt;
  return *published > *mine;
}

std::filesystem::path CloudController::TokenFile() { return engine::DataFolder::Path() / "signin.token"; }

bool CloudController::IsConnected() const {
  CloudClient* cloud = Cloud();
  return cloud && cloud->CurrentUser() && cloud->CurrentUser()->emailVerified;
}

// Needs only a signed-in user, verified or not, so a non-empty id does not imply IsConnected.
std::string CloudController::SignedInId() const {
  CloudClient* cloud = Cloud();
  return cloud && cloud->CurrentUser() ? cloud->CurrentUser()->uid : std::string();
}

void CloudController::OnCreated() {
  // A second instance is not registered, and the same test in OnFirstFrame keeps it from signing
  // out the account the first one uses.
  if (!i.Claim(this)) return;
  // The cloud's answers reach the game when its client is pumped at the start of each frame.
  runtime().GetSystem<services::cloud::CloudPump>();
}

void CloudController::OnFirstFrame() {
  if (i.get() != this) return;
  CloudClient* cloud = Cloud();
  if (!cloud) return;
  // Any change of the signed-in account ends the session: its heartbeat and its routines stop.
  cloud->stateChanged.AddListener(*this, [this] {
    // Advanced before the stops, so a routine that resumes later finds its stored number out of
    // date even if nothing stopped it directly.
    ++session_;
    StopRoutine(heartbeat_);
    StopListeningToInvitations();
  });
  // Each start begins signed out, whatever the client held before; AutoLog is then the way back
  // in. The listener is already attached, so this change goes through it as well.
  cloud->SignOut();
  Invoke("AutoLog", kAutoLogDelay);
}

void CloudController::OnDestroyed() {
  StopRoutine(heartbeat_);
  StopListeningToInvitations();
}

// ---- sign-in ------------------------------------------------------------------------------------

void CloudController::AutoLog() {
  // Both the stored address and the token file are needed. If either is missing or empty, nothing
  // is started and the player has to sign in by hand.
  const std::string email = engine::Settings::GetString(kEmailKey);
  if (email.empty()) return;
  const std::optional<std::string> token = engine::ReadWholeFile(TokenFile());
  if (!token || token->empty()) return;
  StartRoutine(AutoLogin(email, *token));
}

// Both arguments are taken by value, because the routine outlives the call in AutoLog and its
// locals.
engine::Routine CloudController::AutoLogin(std::string email, std::string token) {
  CloudClient* cloud = Cloud();
  if (!cloud) co_return;
  const auto signIn = cloud->SignInWithToken(email, token);
  co_await engine::WaitForTask(signIn);
  if (signIn->IsFaulted()) {
    engine::Log::Info("Automatic sign-in refused (" + std::string(services::cloud::AuthErrorName(signIn->error())) +
                      ")");
    co_return;
  }
  if (!IsConnected()) {  // an account that is not verified never stays signed in
    cloud->SignOut();
    co_return;
  }
  // Read after the sign-in, since the change of account itself advances session_; a number taken
  // earlier would already be out of date.
  const uint64_t session = session_;
  // Shared, so the flag stays valid for the callback whichever routine ends first. It starts as
  // false, and CheckIfLogged gives no answer when the record is missing or cannot be read, so in
  // those cases the sign-in goes on.
  auto logged = std::make_shared<bool>(false);
  // Routines are started, then awaited by their handle: temporaries with destructors inside a
  // co_await expression are not handled safely by every compiler.
  std::function<void(bool)> answer = [logged](bool value) { *logged = value; };
  const engine::RoutineHandle check = StartRoutine(CheckIfLogged(std::move(answer)));
  co_await check;
  if (!SessionAlive(session)) co_return;
  if (*logged) {
    Notice("Your account is currently logged onto another device. Please log out of the other device", 10.f, "alert");
    cloud->SignOut();
    co_return;
  }
  // Started ahead of the load, because it raises noInternet and LoadUserData lowers it once the
  // answer is there.
  StartRoutine(CheckInternet());
  const engine::RoutineHandle load = StartRoutine(LoadUserData());
  co_await load;
  // The load may have taken long enough for the account to change, and a heartbeat must not start
  // for a session that is over.
  if (SessionAlive(session)) StartUpdateCorroutines();
}

engine::Routine CloudController::CheckIfLogged(std::function<void(bool)> callback) {
  CloudClient* cloud = Cloud();
  const std::string uid = SignedInId();
  if (!cloud || uid.empty()) co_return;
  const auto read = cloud->GetValue("users/" + uid);
  co_await engine::WaitForTask(read);
  if (read->IsFaulted() || !read->result().exists) co_return;
  const std::optional<QVPlayer> record = ParsePlayerRecord(read->result().json);
  if (!record) co_return;
  // Both conditions are needed. The device test lets a player restart on the same device although
  // its last beat is still fresh; the time test frees an account whose other device has stopped
  // beating. A record without a device counts as another device, so there the time alone decides.
  const bool elsewhere =
      record->lastDevice.value_or("") != cloud->device() && CheckIfOnline(record->lastSessionDate, NowTicks());
  if (callback) callback(elsewhere);
}

engine::Routine CloudController::CheckInternet() {
  noInternet = true;
  co_await engine::WaitSeconds(kNoInternetSeconds);
  // Still raised means the read in LoadUserData has not come back within the wait. A read that
  // failed lowers the flag too, so this notice is about silence, not about errors.
  if (noInternet) Notice("Check your internet connection", 10.f, "alert");
}

engine::Routine CloudController::RememberSignIn(std::string email) {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected()) co_return;
  // The address is stored before the token is requested. If no token comes, the address stays
  // alone, and AutoLog does nothing without a token file.
  engine::Settings::SetString(kEmailKey, email);
  engine::Settings::Save();
  const auto issue = cloud->IssueSignInToken();
  co_await engine::WaitForTask(issue);
  if (issue->IsFaulted() || issue->result().empty()) {
    engine::Log::Warning("No sign-in token was issued: the next start will not sign in by itself");
    co_return;
  }
  if (!engine::WriteFileAtomic(TokenFile(), issue->result())) co_return;
  std::error_code ignored;
  // Leaves the file readable and writable by its owner alone. It follows the write because the
  // file has to exist, and an error is ignored, so a file system without such permissions does not
  // undo the sign-in.
  std::filesystem::permissions(TokenFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ignored);
}

void CloudController::ForgetSignIn() {
  engine::Settings::DeleteKey(kEmailKey);
  engine::Settings::Save();
  // The token is read before its file is removed, as it is still needed to revoke it. The local
  // traces go first, so they are gone even when no cloud client is installed.
  const std::optional<std::string> token = engine::ReadWholeFile(TokenFile());
  std::error_code ignored;
  std::filesystem::remove(TokenFile(), ignored);
  if (token && !token->empty())
    if (CloudClient* cloud = Cloud()) cloud->RevokeSignInToken(*token);
}

// ---- presence -----------------------------------------------------------------------------------

void CloudController::StartUpdateCorroutines() {
  if (!IsConnected()) return;
  // The old heartbeat and listener are stopped before new ones start, so a repeated call leaves
  // one of each. Two heartbeats would double the writes, and two listeners would handle each
  // invitation twice.
  StopRoutine(heartbeat_);
  StartRoutine(UpdateLastDevice());
  heartbeat_ = StartRoutine(Heartbeat(session_));
  StopListeningToInvitations();
  CloudClient* cloud = Cloud();
  user_reference = "qvFriends/" + SignedInId() + "/invitation";
  // The callback holds a Ref instead of `this`, since the client may call it after the controller
  // is gone; the Ref then tests false.
  engine::Ref<CloudController> self(this);
  invitationListener_ = cloud->AddValueListener(user_reference, [self](const services::cloud::ValueEvent& change) {
    if (self) self->HandleInvitationChanged(change);
  });
}

engine::Routine CloudController::UpdateLastDevice() {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected()) co_return;
  // SetRawJson takes finished JSON text, so the device name goes through Json to gain its quotes
  // and escapes.
  const auto write = cloud->SetRawJson("users/" + SignedInId() + "/lastDevice", Json(cloud->device()).dump());
  co_await engine::WaitForTask(write);
}

engine::Routine CloudController::UpdateLastSessionDate() {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected()) co_return;
  const auto write = cloud->SetRawJson("users/" + SignedInId() + "/lastSessionDate", Json(NowTicks()).dump());
  co_await engine::WaitForTask(write);
}

// Waits in real seconds, so a paused battle (time scale 0) still beats.
engine::Routine CloudController::Heartbeat(uint64_t session) {
  // Each beat is awaited before the pause, so writes never overlap and the real interval is the
  // pause plus the time of the write. A beat that fails does not end the loop; the next one tries
  // again.
  while (SessionAlive(session)) {
    const engine::RoutineHandle beat = StartRoutine(UpdateLastSessionDate());
    co_await beat;
    co_await engine::WaitRealSeconds(kHeartbeatSeconds);
  }
}

engine::Routine CloudController::UpdatePlayingMode() {
  CloudClient* cloud = Cloud();
  if (!cloud || !RecordReady() || !SystemManager::i) co_return;
  const auto write = cloud->SetRawJson("users/" + SignedInId() + "/playingMode",
                                       Json(std::string(GameModeName(SystemManager::i->mode))).dump());
  co_await engine::WaitForTask(write);
}

// ---- version ------------------------------------------------------------------------------------

engine::Routine CloudController::GetLastVersion() {
  CloudClient* cloud = Cloud();
  if (!cloud) co_return;
  const auto read = cloud->GetValue("lastVersion");
  co_await engine::WaitForTask(read);
  if (read->IsFaulted() || !read->result().exists) co_return;
  // The published value comes as JSON text, so it has to be a bare number. Without an answer
  // newUpdate keeps its value, and the log line is cut to 32 characters because the text comes
  // from outside.
  const auto newer = IsNewerVersion(read->result().json, engine::Application::version());
  if (!newer) {
    engine::Log::Warning("Version check: the published version " + read->result().json.substr(0, 32) +
                         " is not a number");
    co_return;
  }
  if (SystemManager::i) SystemManager::i->newUpdate = *newer;
}

// ---- saves --------------------------------------------------------------------------------------

engine::Routine CloudController::CheckSaveData(std::shared_ptr<bool> allowed) {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected() || !SystemManager::i) co_return;
  const auto read = cloud->GetValue("users/" + SignedInId() + "/playedTime");
  co_await engine::WaitForTask(read);
  if (read->IsFaulted() || !SystemManager::i) co_return;
  // With no played time in the cloud there is nothing to lose, so the save is allowed. Otherwise
  // the cloud must be strictly behind: 120 against a local 150 allows it, 150 against 150 or an
  // unreadable value refuses it. When the read fails, `allowed` is not touched and keeps the
  // caller's false.
  bool decision = true;
  if (read->result().exists) {
    const auto cloudTime = DecimalNumber(read->result().json);
    decision = cloudTime && *cloudTime < SystemManager::i->playedTime;
  }
  canSave = decision;
  if (allowed) *allowed = decision;
}

// Writing the played time raises the mark that CheckSaveData compares with, so SaveField does it
// last.
engine::Routine CloudController::UpdatePlayedTime() {
  CloudClient* cloud = Cloud();
  if (!cloud || !RecordReady() || !SystemManager::i) co_return;
  const auto write =
      cloud->SetRawJson("users/" + SignedInId() + "/playedTime", FloatJson(SystemManager::i->playedTime).dump());
  co_await engine::WaitForTask(write);
}

namespace {
// Counts a save as under way for as long as its routine lives (ended or stopped).
struct InFlight {
  // The counter is held by reference and must outlive the routine. Copying is deleted because a
  // copy would count down twice for one count up.
  explicit InFlight(int& count) : count_(count) { ++count_; }
  ~InFlight() { --count_; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  int& count_;
};
}  // namespace

engine::Routine CloudController::SaveField(std::string key, std::function<std::string()> json) {
  CloudClient* cloud = Cloud();
  if (!cloud || !RecordReady()) co_return;
  // Placed after the early return, so a save that never starts is not counted.
  const InFlight inFlight(savesInFlight_);
  const uint64_t session = session_;
  auto allowed = std::make_shared<bool>(false);
  const engine::RoutineHandle check = StartRoutine(CheckSaveData(allowed));
  co_await check;
  if (!*allowed || !SessionAlive(session) || !SystemManager::i) co_return;
  // The value is produced here, not when the save was requested, so a change made during the check
  // is included.
  const auto write = cloud->SetRawJson("users/" + SignedInId() + "/" + key, json());
  co_await engine::WaitForTask(write);
  if (write->IsFaulted()) {
    engine::Log::Warning("Cloud save of " + key + " failed");
    co_return;
  }
  if (!SessionAlive(session)) co_return;
  // The played time follows the field and only after a good write. Written first, it would make
  // the cloud look up to date, and a retry of a failed save would be refused at an unchanged local
  // time.
  const engine::RoutineHandle playedTime = StartRoutine(UpdatePlayedTime());
  co_await playedTime;
}

namespace {
// Does not test the pointer: SaveField has seen SystemManager::i just before it calls the function
// that uses this.
const QVPlayer& Record() { return SystemManager::i->qvPlayer; }
}  // namespace

engine::Routine CloudController::SaveCrystals() {
  return SaveField("crystals", [] { return FloatJson(Record().crystals).dump(); });
}
engine::Routine CloudController::SaveTrophies() {
  return SaveField("trophies", [] { return FloatJson(Record().trophies).dump(); });
}
engine::Routine CloudController::SaveSurvivalRecord() {
  return SaveField("survivalRecord", [] { return FloatJson(Record().survivalRecord).dump(); });
}
engine::Routine CloudController::SaveCharacters() {
  return SaveField("characters", [] { return CharacterFlagsJson(Record().characters).dump(); });
}
engine::Routine CloudController::SaveStages() {
  return SaveField("stages", [] { return StageFlagsJson(Record().stages).dump(); });
}

// ---- load ---------------------------------------------------------------------------------------

engine::Routine CloudController::LoadUserData() {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected() || !SystemManager::i) co_return;
  const uint64_t session = session_;
  const std::string uid = SignedInId();
  const auto read = cloud->GetValue("users/" + uid);
  co_await engine::WaitForTask(read);
  // Any answer, even a failed one, shows that the wait is over and silences CheckInternet.
  noInternet = false;
  if (read->IsFaulted() || !SessionAlive(session) || !SystemManager::i) co_return;
  if (!read->result().exists) {
    Notice("No data found - Creating new data", 5.f, "info");
    const engine::RoutineHandle create = StartRoutine(CreateData());
    co_await create;
    // CreateData fills in the game state and picks the next screen itself, so nothing is left to
    // do here.
    co_return;
  }
  const std::optional<QVPlayer> cloudRecord = ParsePlayerRecord(read->result().json);
  if (!cloudRecord) {
    // Never adopted over the local progress, and never overwritten: an operator has to look.
    engine::Log::Error("The cloud record of account " + uid +
                       " is not a valid player record; the local record is kept");
    co_return;
  }
  // Set once the cloud is known to hold a valid record for this account, before the choice between
  // the two copies, so it also holds when the local one is kept.
  recordSession_ = session;
  SystemManager& state = *SystemManager::i;
  // The local record wins only if it belongs to this account and has more played time: 200 here
  // against 150 in the cloud keeps the local one. On a tie, or when the local record has another
  // owner or none, the cloud record is loaded.
  if (state.qvPlayer.userID == uid && cloudRecord->playedTime < state.playedTime) {
    engine::Log::Info("LOAD FAIL - device has newer data");
    co_return;
  }
  LoadDataInGame(*cloudRecord);
}

engine::Routine CloudController::CreateData() {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected() || !SystemManager::i) co_return;
  const uint64_t session = session_;
  const std::string uid = SignedInId();
  const QVPlayer& local = SystemManager::i->qvPlayer;
  // Local progress with no owner, or with this account as owner, becomes the new record. Progress
  // of another account is left out and an empty record is used. It is a copy, so later changes to
  // the local record do not reach it during the waits.
  QVPlayer record = !local.userID || local.userID == uid ? local : QVPlayer();
  record.userID = uid;
  record.playedTime = SystemManager::i->playedTime;
  // A name the account does not own is dropped: the file may come from anywhere.
  if (record.username) {
    bool owned = false;
    // The name becomes part of a path, so its form is checked before the read.
    if (IsUserName(*record.username)) {
      const auto owner = cloud->GetValue("usernames/" + *record.username);
      co_await engine::WaitForTask(owner);
      // The node holds the owner's id as a JSON string, hence the comparison with the dumped,
      // quoted id. A failed read counts as not owned.
      owned = !owner->IsFaulted() && owner->result().exists && owner->result().json == Json(uid).dump();
    }
    if (!owned) record.username.reset();
  }
  // Tested before the write, so a record built for one account is not stored after a switch to
  // another.
  if (!SessionAlive(session)) co_return;
  if (UIManager* ui = UIManager::instance.get()) ui->LoadingScreen();
  const auto write = cloud->SetRawJson("users/" + uid, PlayerRecordJson(record));
  co_await engine::WaitForTask(write);
  if (write->IsFaulted() || !SessionAlive(session) || !SystemManager::i) {
    engine::Log::Warning("The new cloud record could not be written");
    co_return;
  }
  recordSession_ = session;
  LoadDataInGame(record);
  if (UIManager* ui = UIManager::instance.get()) {
    // An account without a name is sent to enter one; the others are done.
    if (record.username.value_or("").empty())
      ui->UserDataScreen();
    else
      ui->FinalScreen();
  }
}

void CloudController::LoadDataInGame(const QVPlayer& player) {
  if (!SystemManager::i) return;
  SystemManager::i->qvPlayer = player;
  // Copied next to the record because the save checks compare SystemManager's own playedTime; a
  // value left from before would allow or refuse saves wrongly.
  SystemManager::i->playedTime = player.playedTime;
  Notice("Welcome " + player.username.value_or(""), 5.f, "info");
}

// ---- friends -----------------------------------------------------------------------------------

namespace {

std::string FriendsPath(const std::string& owner, const std::string& friendID) {
  return "qvFriends/" + owner + "/friends/" + friendID;
}

// The friends screen, when it is the active scene's.
FriendsController* FriendsScreen() { return FriendsController::i.get(); }

}  // namespace

engine::Routine CloudController::SaveFriend(std::string friendID) {
  CloudClient* cloud = Cloud();
  // The id becomes part of a path, so its form is checked first; the player's own id is refused as
  // well.
  if (!cloud || !RecordReady() || !IsAccountId(friendID) || friendID == SignedInId()) co_return;
  const auto name = cloud->GetValue("users/" + friendID + "/username");
  co_await engine::WaitForTask(name);
  if (name->IsFaulted() || !name->result().exists) co_return;
  // With exceptions switched off, text that is not JSON gives a discarded value, which fails the
  // is_string test like any other wrong type.
  const Json text = Json::parse(name->result().json, nullptr, false);
  if (!text.is_string() || !IsUserName(text.get<std::string>())) co_return;
  StartRoutine(SendFriendRequest(friendID, text.get<std::string>()));
}

engine::Routine CloudController::SendFriendRequest(std::string friendID, std::string friendName) {
  CloudClient* cloud = Cloud();
  if (!cloud || !RecordReady() || !SystemManager::i || !IsAccountId(friendID)) co_return;
  const std::string me = SignedInId();
  // Each side keeps an entry about the other. When A asks B, A's entry for B starts as accepted
  // and B's entry for A does not; B accepts by setting its own entry to true, and A learns of it
  // by reading B's entry in CheckStatus.
  const QVFriend own{friendName, friendID, true};
  const QVFriend request{SystemManager::i->qvPlayer.username.value_or(""), me, false};
  // Both entries go in one update, so a single result covers the two sides.
  const auto write = cloud->UpdateChildren(
      {{FriendsPath(me, friendID), FriendRecordJson(own)}, {FriendsPath(friendID, me), FriendRecordJson(request)}});
  co_await engine::WaitForTask(write);
  if (write->IsFaulted()) {
    engine::Log::Warning("The friend request was refused (" + std::string(services::cloud::DbErrorName(write->error())) +
                         ")");
    co_return;
  }
  if (engine::SceneManager::Get().activeSceneIndex() == SceneIndex(Scene::Friends) && FriendsScreen())
    FriendsScreen()->FriendRequestSent();
  else if (Notifications* n = Notifications::i.get())
    n->OpenPopup("Request has been sent successfully");
}

engine::Routine CloudController::AcceptFriendRequest(std::string friendID) {
  CloudClient* cloud = Cloud();
  if (!cloud || !RecordReady() || !IsAccountId(friendID)) co_return;
  // Only the flag in this account's own entry is written; the requester's entry was accepted from
  // the start.
  const auto write = cloud->SetRawJson(FriendsPath(SignedInId(), friendID) + "/accepted", "true");
  co_await engine::WaitForTask(write);
  if (write->IsFaulted()) co_return;
  if (engine::SceneManager::Get().activeSceneIndex() == SceneIndex(Scene::Battle)) {
    if (Notifications* n = Notifications::i.get()) n->OpenPopup("Request has been sent and accepted");
  } else if (FriendsController* screen = FriendsScreen()) {
    StartRoutine(screen->InitFriendScene());
  }
}

engine::Routine CloudController::DeleteFriendCo(std::string friendID) {
  CloudClient* cloud = Cloud();
  // Even a refusal at this point is reported, so a screen that waits for the outcome gets an
  // answer.
  if (!cloud || !IsConnected() || !IsAccountId(friendID)) {
    if (FriendsController* screen = FriendsScreen()) screen->FailToDeleteFriend();
    co_return;
  }
  const std::string me = SignedInId();
  const auto removal = cloud->UpdateChildren({{FriendsPath(me, friendID), "null"}, {FriendsPath(friendID, me), "null"}});
  co_await engine::WaitForTask(removal);
  // Looked up after the wait, as the player may have left the friends screen meanwhile.
  FriendsController* screen = FriendsScreen();
  if (!screen) co_return;
  if (removal->IsFaulted())
    screen->FailToDeleteFriend();
  else
    screen->FriendDeleted();
}

engine::Routine CloudController::CheckStatus(std::string friendID, engine::Ref<FriendTemplate> friendTemplate) {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected() || !IsAccountId(friendID)) co_return;
  // Reads the friend's entry about this account, not the own one, because that is where the
  // friend's answer is stored.
  const auto read = cloud->GetValue(FriendsPath(friendID, SignedInId()) + "/accepted");
  co_await engine::WaitForTask(read);
  // The row may have been destroyed during the wait, so its Ref is tested before use. Without an
  // entry the row keeps its present status.
  if (read->IsFaulted() || !read->result().exists || !friendTemplate) co_return;
  const Json accepted = Json::parse(read->result().json, nullptr, false);
  if (!accepted.is_boolean()) co_return;
  if (accepted.get<bool>())
    StartRoutine(CheckMode(friendID, friendTemplate));
  else
    friendTemplate->SetStatus(kPendingRequest);
}

engine::Routine CloudController::CheckMode(std::string friendID, engine::Ref<FriendTemplate> friendTemplate) {
  CloudClient* cloud = Cloud();
  if (!cloud || !IsConnected() || !IsAccountId(friendID)) co_return;
  const auto stamp = cloud->GetValue("users/" + friendID + "/lastSessionDate");
  co_await engine::WaitForTask(stamp);
  if (stamp->IsFaulted() || !stamp->result().exists || !friendTemplate) co_return;
  const Json ticks = Json::parse(stamp->result().json, nullptr, false);
  if (!ticks.is_number_integer()) co_return;
  // Presence is decided before the mode is read, because the stored mode remains after a player
  // has left and means something only with a fresh stamp.
  if (!CheckIfOnline(ticks.get<int64_t>(), NowTicks())) {
    friendTemplate->SetStatus(kOffline);
    co_return;
  }
  const auto mode = cloud->GetValue("users/" + friendID + "/playingMode");
  co_await engine::WaitForTask(mode);
  if (mode->IsFaulted() || !mode->result().exists || !friendTemplate) co_return;
  const Json name = Json::parse(mode->result().json, nullptr, false);
  // Only a name that maps to a game mode is shown, so any other text in the node leaves the row as
  // it was.
  if (name.is_string() && GameModeFromName(name.get<std::string>())) friendTemplate->SetStatus(name.get<std::string>());
}

// ---- friend-battle invitations -------------------------------------------------------------------

void CloudController::StopListeningToInvitations() {
  // An id of 0 means no listener, so this may be called at any time and more than once: on a
  // change of account, on destruction and before a new listener is added.
  if (invitationListener_ != 0)
    if (CloudClient* cloud = Cloud()) cloud->RemoveValueListener(invitationListener_);
  invitationListener_ = 0;
  user_reference.clear();
}

void CloudController::HandleInvitationChanged(const services::cloud::ValueEvent& change) {
  if (change.error != services::cloud::DbError::None) {
    engine::Log::Error("Invitation listener: " + std::string(services::cloud::DbErrorName(change.error)));
    return;
  }
  // A missing node holds no invitation, which is also how CleanInvitations leaves it.
  if (!change.snapshot.exists) return;
  const std::optional<QVInvitation> invitation = ParseInvitationRecord(change.snapshot.json);
  const std::string me = SignedInId();
  // Only a sound invitation that names this account on its own side is acted on.
  if (!invitation || me.empty() ||
      (invitation->receiverType == kGuestCopy ? invitation->guestID : invitation->hostID) != me) {
    engine::Log::Warning("Invitation listener: the node does not hold an invitation for this account; ignored");
    return;
  }
  // The age test matters because an old invitation can still be in the node when the listener is
  // attached.
  if (!CheckLastInvitation(invitation->invitationTime, NowTicks())) {
    engine::Log::Info("Invitation listener: a stale invitation was ignored");
    return;
  }
  CheckInvitationStatus(*invitation);
}

void CloudController::CheckInvitationStatus(const QVInvitation& invitation) {
  // Stored before anything reacts to it, so that CleanInvitations can later tell whether it is
  // still the current one.
  currentInvitation = invitation;
  engine::Log::Info("Invitation: " + invitation.receiverType);
  FriendsConnection* screen = FriendsConnection::i.get();
  // The same record type serves both parties. In the guest's copy an unanswered invitation opens
  // the popup, and an accepted one joins the room once the host has filled in the code, until when
  // nothing happens.
  if (invitation.receiverType == kGuestCopy) {
    if (invitation.decline) return;
    if (!invitation.guestReady) {
      if (FriendInvitationPopup* popup = FriendInvitationPopup::i.get())
        popup->OpenInvitation(invitation.hostUsername, invitation.hostID);
      return;
    }
    if (!invitation.onlineCode.empty() && screen) screen->ConnectToHostRoom(invitation.onlineCode);
    return;
  }
  // In the host's copy a refusal is tested before readiness, so a record with both flags set
  // counts as declined. The nodes are cleaned even when the screen is closed.
  if (invitation.decline) {
    if (screen) screen->GuestHasDeclined();
    StartRoutine(CleanInvitations(invitation));
  } else if (invitation.guestReady) {
    if (screen) screen->GuestReady();
  }
}

// Takes the invitation by value: the caller's object is gone by the time the first removal has
// finished.
engine::Routine CloudController::CleanInvitations(QVInvitation invitation) {
  CloudClient* cloud = Cloud();
  if (!cloud) co_return;
  const std::array<std::string, 2> parties = {invitation.guestID, invitation.hostID};
  for (const std::string& uid : parties) {
    // One malformed id skips only its own side, so the other party's node is still removed.
    if (!IsAccountId(uid)) continue;
    const auto removal = cloud->Remove("qvFriends/" + uid + "/invitation");
    co_await engine::WaitForTask(removal);
  }
  // A new invitation made meanwhile stays.
  if (currentInvitation == invitation) currentInvitation.reset();
}

ENGINE_REFLECT(CloudController) {
  // OnFirstFrame starts this one by its name, so the two strings have to stay the same.
  Method("AutoLog", &CloudController::AutoLog);
  Method("UpdatePlayingMode", &CloudController::UpdatePlayingMode);
  Method("GetLastVersion", &CloudController::GetLastVersion);
  Method("SaveCrystals", &CloudController::SaveCrystals);
  Method("SaveTrophies", &CloudController::SaveTrophies);
  Method("SaveSurvivalRecord", &CloudController::SaveSurvivalRecord);
  Method("SaveCharacters", &CloudController::SaveCharacters);
  Method("SaveStages", &CloudController::SaveStages);
  Method("LoadUserData", &CloudController::LoadUserData);
  Method("UpdatePlayedTime", &CloudController::UpdatePlayedTime);
  Method("StartUpdateCorroutines", &CloudController::StartUpdateCorroutines);
}

}  // namespace vantor
