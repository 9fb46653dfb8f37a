#pragma once
// The push-messaging hook on the cloud controller's object: on its first frame it subscribes this
// device to push messages and logs what arrives. The registration token is never logged, stored
// or sent; a message's sender arrives from the server stripped of control characters and cut to
// 256 bytes.
#include "engine/core/Component.h"

namespace vantor {

class PushNotifications : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
