#pragma once
// One row of the friends list: the friend's name, his status line and his account id. On its
// first frame the row asks the cloud controller for its status, which overwrites "Loading...".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace vantor {

inline constexpr const char* kLoadingStatus = "Loading...";
inline constexpr const char* kPendingRequest = "Pending request";
inline constexpr const char* kOffline = "Offline";
inline constexpr const char* kInOnlineMatch = "Online";

class FriendTemplate : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> friendName;
  engine::Ref<engine::ui::Text> friendStatus;
  std::string friendID;

  // The status line's text ("Loading..." without a status text).
  std::string status() const;
  void SetStatus(const std::string& status);
  void SetName(const std::string& name);
  // Makes this row the friends screen's selected friend.
  void SelectFriend();

  void OnFirstFrame() override;
};

}  // namespace vantor
