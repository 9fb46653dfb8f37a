#pragma once
// The invited player's popup: the inviting host's name with Accept and Decline. The invitation
// listener opens it (it scales in and closes itself 50 s later); Accept writes the guest's
// readiness into both invitation nodes and, once that stands, opens the friend-battle connection
// screen (a refused acceptance is said on the notice bar), Decline
// writes the refusal into both and leaves the player where he is. Both answers go in one update,
// so the host's node and the guest's never disagree.
//
// Menu scenes carry it; an invitation that arrives where there is none is not shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class FriendInvitationPopup : public engine::Component {
 public:
  static engine::InstanceHandle<FriendInvitationPopup> i;

  static constexpr float kOpenSeconds = 0.5f;
  static constexpr float kShownSeconds = 50.f;

  engine::Ref<engine::ui::Text> friendName;
  std::string hostID;
  engine::Ref<engine::Object> boxPopup;

  void OpenInvitation(const std::string& username, const std::string& userID);
  // Scales the box out unless it is already closed.
  void CloseInvitation();
  void AcceptInvitation();
  void DeclineInvitation();
  // Write "guestReady" (or "decline") true into the host's node and the player's own, in one
  // update; a refusal (the invitation is gone, or names another guest) writes neither.
  engine::Routine UpdateGuestReady();
  engine::Routine GuestDeclineInvitation();

  bool open() const;

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  // Sets `answered_` when the update stood.
  engine::Routine Answer(std::string answer);
  bool answered_ = false;
  void Scale(float from, float to);
};

}  // namespace vantor
