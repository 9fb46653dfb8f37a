#pragma once
// An earlier text-chat client. This build has no text-chat service: on its first frame the
// component says so once, and there is nothing for it to process or listen to.
#include <string>

#include "engine/core/Component.h"

namespace vantor {

class ChatManager : public engine::Component {
 public:
  std::string userID = "test";

  void OnFirstFrame() override;
};

}  // namespace vantor
