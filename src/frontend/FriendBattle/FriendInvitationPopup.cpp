/*
 * Shows an incoming invitation and carries the player's reply to the cloud. OpenInvitation stores
 * the host's id, which Answer later uses to address the host's node. Accept and Decline both write
 * through Answer, but only the accepting routine reads `answered_` afterwards, to choose between
 * changing the scene and showing a notice.
 */
#include "frontend/FriendBattle/FriendInvitationPopup.h"

#include "core/LerpManager.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/CloudRules.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

engine::InstanceHandle<FriendInvitationPopup> FriendInvitationPopup::i;

void FriendInvitationPopup::OnFirstFrame() { i.Claim(this); }

void FriendInvitationPopup::OnDestroyed() { i.Release(this); }

// Any height above 0 counts as open, so a box that is still scaling in or out is open too.
bool FriendInvitationPopup::open() const { return boxPopup && boxPopup->transform().localScale().y > 0.f; }

void FriendInvitationPopup::Scale(float from, float to) {
  if (!boxPopup) return;
  // Without a LerpManager the box jumps straight to its final size, so it still opens and closes.
  if (LerpManager* lerp = LerpManager::i.get())
    lerp->LerpScale(boxPopup.get(), engine::Vector3::one() * from, engine::Vector3::one() * to, kOpenSeconds,
                    LerpEasing::EasyInOut, 0.f);
  else
    boxPopup->transform().SetLocalScale(engine::Vector3::one() * to);
}

void FriendInvitationPopup::OpenInvitation(const std::string& username, const std::string& userID) {
  hostID = userID;
  if (friendName) friendName->SetText(username);
  engine::Log::Info("Friend-battle invitation from " + username);
  Scale(0.f, 1.f);
  // A later invitation gets its full time: an earlier one's close is called off.
  CancelInvoke("CloseInvitation");
  Invoke("CloseInvitation", kShownSeconds);
}

void FriendInvitationPopup::CloseInvitation() {
  // Accept and Decline leave the timer running, so this can be called with the box already at
  // scale 0. Scaling from 1 would then flash it back to full size.
  if (open()) Scale(1.f, 0.f);
}

void FriendInvitationPopup::AcceptInvitation() {
  StartRoutine(UpdateGuestReady());
  Scale(1.f, 0.f);
}

void FriendInvitationPopup::DeclineInvitation() {
  StartRoutine(GuestDeclineInvitation());
  Scale(1.f, 0.f);
}

// The connection screen opens once the acceptance stands: one refused (the host gave up just
// before) would leave the guest waiting there for a code that never comes.
engine::Routine FriendInvitationPopup::UpdateGuestReady() {
  co_await Answer("guestReady");
  if (!answered_) {
    if (Notifications* notices = Notifications::i.get())
      notices->Log("The invitation could not be accepted", 5.f, "alert");
    co_return;
  }
  // Set before the fade, because FriendsConnection reads the flag on its first frame to decide
  // whether it acts as guest or host.
  if (CloudController* controller = CloudController::i.get()) controller->guestInvitation = true;
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::FriendBattle));
}
engine::Routine FriendInvitationPopup::GuestDeclineInvitation() { return Answer("decline"); }

engine::Routine FriendInvitationPopup::Answer(std::string answer) {
  // Cleared first because the early exit below never sets it: a true left from an earlier answer
  // would read as success.
  answered_ = false;
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  CloudController* controller = CloudController::i.get();
  // `hostID` becomes part of a database path, so it must have the form of an account id; a value
  // with a slash in it would address a different node.
  if (!cloud || !controller || !controller->IsConnected() || !IsAccountId(hostID)) co_return;
  const std::string me = controller->SignedInId();
  // The write is sent when the routine starts, so it stands even if the scene changes meanwhile.
  const auto write = cloud->UpdateChildren({{"qvFriends/" + hostID + "/invitation/" + answer, "true"},
                                            {"qvFriends/" + me + "/invitation/" + answer, "true"}});
  co_await engine::WaitForTask(write);
  answered_ = !write->IsFaulted();
  if (!answered_)
    engine::Log::Warning("The invitation's answer was refused (" +
                         std::string(services::cloud::DbErrorName(write->error())) + ")");
}

ENGINE_REFLECT(FriendInvitationPopup) {
  Field("friendName", &FriendInvitationPopup::friendName);
  Field("hostID", &FriendInvitationPopup::hostID);
  Field("boxPopup", &FriendInvitationPopup::boxPopup);
  Method("CloseInvitation", &FriendInvitationPopup::CloseInvitation);
  Method("AcceptInvitation", &FriendInvitationPopup::AcceptInvitation);
  Method("DeclineInvitation", &FriendInvitationPopup::DeclineInvitation);
}

}  // namespace vantor
