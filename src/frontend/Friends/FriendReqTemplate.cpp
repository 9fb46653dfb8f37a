/*
 * Fills in the row's name and hands the row itself to the friends screen when it is chosen, where
 * AcceptFriendRequest later reads its friendID; without a screen or a name text nothing happens.
 */
#include "frontend/Friends/FriendReqTemplate.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"
#include "frontend/Friends/FriendsController.h"

namespace vantor {

void FriendReqTemplate::SetName(const std::string& name) {
  if (friendName) friendName->SetText(name);
}

void FriendReqTemplate::SelectFriend() {
  if (FriendsController* screen = FriendsController::i.get()) screen->friendReqSelected = this;
}

ENGINE_REFLECT(FriendReqTemplate) {
  Field("friendName", &FriendReqTemplate::friendName);
  Field("friendID", &FriendReqTemplate::friendID);
  Method("SelectFriend", &FriendReqTemplate::SelectFriend);
}

}  // namespace vantor
