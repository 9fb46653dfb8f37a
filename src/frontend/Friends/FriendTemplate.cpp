/*
 * Shows a friend's name and status and reports a selection to the friends screen. The status is
 * kept only in the text widget, so the strings written there are what the screen compares to group
 * the rows and choose its buttons.
 */
#include "frontend/Friends/FriendTemplate.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/Friends/FriendsController.h"

namespace vantor {

std::string FriendTemplate::status() const { return friendStatus ? friendStatus->text : std::string(kLoadingStatus); }

void FriendTemplate::SetStatus(const std::string& status) {
  if (friendStatus) friendStatus->SetText(status);
}

void FriendTemplate::SetName(const std::string& name) {
  if (friendName) friendName->SetText(name);
}

void FriendTemplate::SelectFriend() {
  if (FriendsController* screen = FriendsController::i.get()) screen->Select(this);
}

void FriendTemplate::OnFirstFrame() {
  SetStatus(kLoadingStatus);
  // friendID has to be set by the first frame, as the status check starts with it.
  if (CloudController* cloud = CloudController::i.get()) StartRoutine(cloud->CheckStatus(friendID, this));
}

ENGINE_REFLECT(FriendTemplate) {
  Field("friendName", &FriendTemplate::friendName);
  Field("friendStatus", &FriendTemplate::friendStatus);
  Field("friendID", &FriendTemplate::friendID);
  Method("SelectFriend", &FriendTemplate::SelectFriend);
}

}  // namespace vantor
