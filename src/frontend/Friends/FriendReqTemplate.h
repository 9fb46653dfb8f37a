#pragma once
// One row of the received friend requests: the requester's name and account id.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class FriendReqTemplate : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> friendName;
  std::string friendID;

  void SetName(const std::string& name);
  // Makes this row the friends screen's selected request.
  void SelectFriend();
};

}  // namespace vantor
