/*
 * Hooks the cloud client's token and message events to the log, then subscribes to push messages.
 * The listeners are added before SubscribePush, so whatever it sets off finds them in place;
 * without a cloud client nothing is hooked.
 */
#include "frontend/PushNotifications.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

void PushNotifications::OnFirstFrame() {
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  if (!cloud) return;
  // Bound to this component: never called once it is gone.
  cloud->tokenReceived.AddListener(*this, [](const std::string&) {
    engine::Log::Info("Push: a registration token was received");
  });
  cloud->messageReceived.AddListener(*this, [](const services::cloud::PushMessage& message) {
    engine::Log::Info("Received a new message from: " + message.from);
  });
  cloud->SubscribePush();
}

ENGINE_REFLECT(PushNotifications) {}

}  // namespace vantor
